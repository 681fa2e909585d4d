#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

class QSocketNotifier;

namespace quillet {

// The running program's end of the command socket: each connection sends one request line
// ("toggleOverlay", "openSettings", "syncStatus", "ping", "get 3") and gets "ok" (followed by the
// answer's text, if any) or "error <message>" back once the request has been carried out. A line
// ending in " +<length>" is followed by a body of that many bytes (InstanceClient). The socket
// lives in the user's private runtime folder, only its owner may use it, and a connection from
// another user is closed unanswered.
class InstanceServer final : public QObject {
    Q_OBJECT
public:
    // Carries out a request (its line without the body's length, and the body); the text it
    // gives follows the "ok" line.
    using Handler = std::function<QCoro::Task<QByteArray>(QString request, QByteArray body)>;

    InstanceServer(QString socketPath, Handler handler, QObject* parent = nullptr);
    ~InstanceServer() override;

    // Replaces a stale socket left by an earlier run; a Storage error when it cannot listen.
    void listen();

private:
    void onNewConnection();

    QString m_socketPath;
    Handler m_handler;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace quillet
