#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>

namespace quillet {

class WebSocketTransport;

class SupabaseRealtimeChannel;
class SupabaseRealtimeMessage;

// The realtime socket of a hosted project: Phoenix channels over one WebSocket, opened while a
// channel wants it. Frames are arrays (serializer 2.0.0, as the official client sends them); a
// server that refuses that version at the handshake is spoken to in objects (1.0.0) from then on.
// Heartbeats every 25 s (an unanswered one drops the socket; so does an opening handshake that
// stalls), reconnects after 1, 2, 5, then every 10 s, and re-joins every channel with the current
// access token; a new token is sent to every joined channel.
class SupabaseRealtimeClient final : public QObject {
    Q_OBJECT
public:
    struct Timing {
        std::chrono::milliseconds heartbeat{25'000};
        std::chrono::milliseconds joinTimeout{10'000};
        // A socket whose opening handshake has not completed by then is given up and opened
        // again after the reconnect wait.
        std::chrono::milliseconds connectTimeout{10'000};
    };

    SupabaseRealtimeClient(const QUrl& projectUrl, QByteArray anonKey,
                           std::function<QByteArray()> accessToken, Timing timing,
                           QObject* parent = nullptr);
    ~SupabaseRealtimeClient() override;

    // A channel on topic "realtime:<name>" with these postgres_changes bindings.
    std::unique_ptr<SupabaseRealtimeChannel> channel(const QString& name, nlohmann::json bindings);
    // Sends the new token to every joined channel (the anon key when empty).
    void setAccessToken(const QByteArray& token);
    // Drops the socket as a broken network would (for tests and a stalled heartbeat).
    void dropConnection();
    // "2.0.0", or "1.0.0" after the server refused the newer version.
    const std::string& protocolVersion() const { return m_version; }

private:
    friend class SupabaseRealtimeChannel;
    void join(SupabaseRealtimeChannel& channel);
    void leave(SupabaseRealtimeChannel& channel);
    void scheduleRejoin(SupabaseRealtimeChannel& channel);
    void ensureOpen();
    void onConnected();
    void onConnectTimeout();
    void onDisconnected();
    void onMessage(const QString& text);
    void onRefused(int status);
    void onHeartbeat();
    void dispatch(SupabaseRealtimeChannel& channel, const SupabaseRealtimeMessage& message);
    QString send(const QString& topic, const char* event, const nlohmann::json& payload,
                 const QString& joinRef = {});
    QByteArray currentToken() const;
    // The socket, made when first opened (the network module is loaded then); null when the
    // module cannot be loaded.
    WebSocketTransport* socket();

    QUrl socketUrl() const;

    QUrl m_projectUrl;
    std::string m_version = "2.0.0";
    QByteArray m_anonKey;
    std::function<QByteArray()> m_accessToken;
    Timing m_timing;
    std::unique_ptr<WebSocketTransport> m_socket;
    QList<QPointer<SupabaseRealtimeChannel>> m_channels;
    QTimer m_heartbeat;
    QTimer m_reconnect;
    QTimer m_connectTimer;
    QString m_pendingHeartbeat;
    int m_reconnectAttempt = 0;
    quint64 m_ref = 0;
    bool m_open = false;
    bool m_opening = false;
};

} // namespace quillet
