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
// ("toggleOverlay", "openSettings", "syncStatus", "ping") and gets "ok" (followed by the answer's
// text, if any) or "error <message>" back once the request has been carried out. The socket
// lives in the user's private runtime folder.
class InstanceServer final : public QObject {
    Q_OBJECT
public:
    // Carries out a request; the text it gives follows the "ok" line.
    using Handler = std::function<QCoro::Task<QByteArray>(QString request)>;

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
