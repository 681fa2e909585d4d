#include "nativehost/InstanceClient.h"

#include <QLocalSocket>

namespace quillet {

InstanceClient::InstanceClient(QString socketPath)
    : m_socketPath(std::move(socketPath)) {
}

std::optional<InstanceClient::Reply> InstanceClient::send(const QString& request,
                                                          int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    socket.write(request.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return std::nullopt;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return std::nullopt;
    }
    const QString line = QString::fromUtf8(socket.readLine()).trimmed();
    Reply reply;
    reply.ok = line == QLatin1String("ok");
    if (!reply.ok) {
        reply.message = line.startsWith(QLatin1String("error ")) ? line.mid(6) : line;
        return reply;
    }
    // The server closes the connection after the answer.
    while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(timeoutMs)) {
    }
    reply.body = socket.readAll();
    return reply;
}

} // namespace quillet
