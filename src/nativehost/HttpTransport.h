#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

namespace quillet {

// One HTTP request as a transport sends it.
struct HttpCall {
    QUrl url;
    QByteArray method = "GET";
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Whether the request carries `body`, even an empty one.
    bool sendsBody = false;
    // No answer within this time fails the call; 0 waits as long as the network does.
    int timeoutMs = 0;
};

// What came back for a call: the status and body, or, with no status, why not.
struct HttpAnswer {
    enum class Failure { None, Timeout, Cancelled, Network };
    int status = 0;
    QByteArray reason;
    QByteArray body;
    // Read when there is no status.
    Failure failure = Failure::None;
    QString error;
};

// Sends HTTP requests. Made by NetworkModule; used on the thread that made it.
class HttpTransport {
public:
    using Done = std::function<void(HttpAnswer)>;

    virtual ~HttpTransport() = default;
    // Sends `call`; `done` runs once, when the answer is in or the call has failed or was
    // aborted (then possibly within abort()). A transport destroyed first aborts what runs.
    virtual quint64 start(HttpCall call, Done done) = 0;
    virtual void abort(quint64 call) = 0;
};

} // namespace quillet
