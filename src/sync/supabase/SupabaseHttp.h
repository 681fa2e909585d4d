#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <utility>

namespace quillet {

class HttpTransport;

// One answer of the hosted service, whatever its status.
struct SupabaseResponse {
    int status = 0;
    QByteArray reason;
    QByteArray body;
    bool ok() const { return status >= 200 && status < 300; }
};

// One request to the hosted service: a path under the project URL, its query, extra headers, a
// body, and the bearer token (none, or the legacy anon key, when empty).
struct SupabaseRequest {
    QByteArray method = "GET";
    QString path;
    QUrlQuery query;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray bearer;
};

// The HTTP side of the hosted-service client: every request carries the project's API key, has a
// timeout, and fails with a clear text when the service cannot be reached. Refusals come back as
// responses; the callers turn them into errors with the service's own code and message.
class SupabaseHttp final : public QObject {
    Q_OBJECT
public:
    SupabaseHttp(QUrl baseUrl, QByteArray anonKey, std::chrono::milliseconds timeout,
                 QObject* parent = nullptr);
    ~SupabaseHttp() override;

    const QUrl& baseUrl() const { return m_baseUrl; }
    const QByteArray& anonKey() const { return m_anonKey; }
    QUrl urlFor(const QString& path, const QUrlQuery& query = {}) const;

    // A Service error when the service cannot be reached, the request times out or the client
    // was shut down while it ran.
    QCoro::Task<SupabaseResponse> send(SupabaseRequest request);

    // Ends every request still running; their callers see an error.
    void shutDown();

    // What every client of the process sent, for measurements.
    struct Traffic {
        quint64 requests = 0;
        quint64 bytesSent = 0;
    };
    static Traffic traffic();

private:
    QUrl m_baseUrl;
    QByteArray m_anonKey;
    bool m_keyIsJwt;
    std::chrono::milliseconds m_timeout;
    // Made for the first request: the network module is loaded only when sync sends one.
    std::unique_ptr<HttpTransport> m_transport;
    QSet<quint64> m_running;
    bool m_shutDown = false;
};

} // namespace quillet
