#pragma once

#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

class QLocalServer;

namespace quillet {

// The running program's end of the command socket: each connection sends one request line
// ("toggleOverlay", "openSettings", "ping") and gets "ok" or "error <message>" back once the
// request has been carried out. The socket lives in the user's private runtime folder.
class InstanceServer final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<QCoro::Task<>(QString request)>;

    InstanceServer(QString socketPath, Handler handler, QObject* parent = nullptr);
    ~InstanceServer() override;

    // Replaces a stale socket left by an earlier run; a Storage error when it cannot listen.
    void listen();

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    static QCoro::Task<> answer(QPointer<QLocalSocket> socket, Handler handler, QString request);

    QString m_socketPath;
    Handler m_handler;
    QLocalServer* m_server;
};

} // namespace quillet
