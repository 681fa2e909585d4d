/*
 * Holds a nonblocking Unix stream socket to the compositor, with two Qt socket notifiers on the
 * event loop. send appends an encoded frame to an outgoing buffer and flush writes what the socket
 * takes, enabling the write notifier only while bytes remain. onReadable drains the socket into
 * SwayIpcFrames and emits each whole message; close, reached on end of stream, a hard error or a
 * malformed frame, tears the notifiers down and emits closed.
 */
#include "nativehost/SwayIpcConnection.h"

#include "core/QuilletError.h"

#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillet {

SwayIpcConnection::SwayIpcConnection(QObject* parent)
    : QObject(parent) {
}

SwayIpcConnection::~SwayIpcConnection() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SwayIpcConnection::open(const QString& path) {
    // A second open on a connected object keeps the existing socket and reports success.
    if (m_fd >= 0)
        return true;
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Rejects an empty path and one leaving no room for the zero that ends sun_path, which the
    // zeroed address supplies.
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A local socket's connect completes at once or fails.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    // Made nonblocking only after connecting, so reads and writes from then on return EAGAIN
    // instead of stalling the event loop.
    if (::fcntl(fd, F_SETFL, O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_readable = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_readable, &QSocketNotifier::activated, this, &SwayIpcConnection::onReadable);
    m_writable = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    // Enabled by flush only while unsent bytes remain, since an idle writable socket would wake
    // the loop constantly.
    m_writable->setEnabled(false);
    connect(m_writable, &QSocketNotifier::activated, this, &SwayIpcConnection::flush);
    return true;
}

void SwayIpcConnection::send(quint32 type, QByteArrayView payload) {
    if (m_fd < 0)
        return;
    m_outgoing.append(SwayIpcFrames::encode(type, payload));
    flush();
}

void SwayIpcConnection::flush() {
    while (m_fd >= 0 && !m_outgoing.isEmpty()) {
        // MSG_NOSIGNAL turns a vanished peer into an error here instead of a SIGPIPE.
        const ssize_t written =
            ::send(m_fd, m_outgoing.constData(), size_t(m_outgoing.size()), MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            close();
            return;
        }
        // A partial write drops only what went out; the rest waits for the next writable signal.
        m_outgoing.remove(0, written);
    }
    if (m_writable)
        m_writable->setEnabled(!m_outgoing.isEmpty());
}

void SwayIpcConnection::onReadable() {
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            m_frames.append(QByteArrayView(buffer, got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // Zero from recv means the compositor closed its end; any other error ends the connection
        // too.
        close();
        return;
    }
    QPointer<SwayIpcConnection> self(this);
    try {
        while (auto message = m_frames.next()) {
            Q_EMIT received(message->type, message->payload);
            // A handler may delete this object or close the connection, so the loop stops before
            // touching either.
            if (!self || m_fd < 0)
                return;
        }
    } catch (const QuilletError& e) {
        qWarning().noquote() << e.message();
        close();
    }
}

void SwayIpcConnection::close() {
    if (m_fd < 0)
        return;
    // Possibly from within one of the notifiers' own signals.
    m_readable->setEnabled(false);
    m_readable->deleteLater();
    m_readable = nullptr;
    m_writable->setEnabled(false);
    m_writable->deleteLater();
    m_writable = nullptr;
    ::close(m_fd);
    m_fd = -1;
    m_outgoing.clear();
    Q_EMIT closed();
}

} // namespace quillet
