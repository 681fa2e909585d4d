#include "nativehost/InstanceServer.h"

#include "core/QuilletError.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <QTimer>
#include <QVariant>

namespace quillet {

namespace {

constexpr qint64 kMaxRequestLength = 256;
constexpr int kRequestTimeoutMs = 30000;

} // namespace

InstanceServer::InstanceServer(QString socketPath, Handler handler, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
    , m_handler(std::move(handler))
    , m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::onNewConnection);
}

InstanceServer::~InstanceServer() = default;

void InstanceServer::listen() {
    // Only the holder of the instance lock calls this, so an existing socket is a stale one.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        throw QuilletError(QuilletError::Kind::Storage,
                           QStringLiteral("Could not open the command socket %1: %2")
                               .arg(m_socketPath, m_server->errorString()));
    }
}

void InstanceServer::onNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // A client that never finishes its line is dropped.
        QTimer::singleShot(kRequestTimeoutMs, socket, &QLocalSocket::disconnectFromServer);
        onReadyRead(socket);
    }
}

void InstanceServer::onReadyRead(QLocalSocket* socket) {
    if (socket->property("quilletAnswering").toBool())
        return;
    if (!socket->canReadLine() && socket->bytesAvailable() < kMaxRequestLength)
        return;
    socket->setProperty("quilletAnswering", true);
    const QString request = QString::fromUtf8(socket->readLine(kMaxRequestLength)).trimmed();
    answer(socket, m_handler, request);
}

QCoro::Task<> InstanceServer::answer(QPointer<QLocalSocket> socket, Handler handler,
                                     QString request) {
    QByteArray reply = "ok\n";
    try {
        auto task = handler(std::move(request));
        reply += co_await task;
    } catch (const std::exception& e) {
        reply = "error " + QByteArray(e.what()).replace('\n', ' ') + '\n';
    }
    if (!socket)
        co_return;
    socket->write(reply);
    socket->disconnectFromServer();
}

} // namespace quillet
