#include "nativehost/InstanceServer.h"

#include "core/QuilletError.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillet {

namespace {

constexpr qsizetype kMaxRequestLength = 255;
constexpr int kRequestTimeoutMs = 30000;

QuilletError socketError(const QString& path, int error) {
    return QuilletError(QuilletError::Kind::Storage,
                        QStringLiteral("Could not open the command socket %1: %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

// One client's connection: it reads the request line, has it carried out, writes the answer and
// closes. A client that has not finished within the time allowed is dropped.
class RequestConnection final : public QObject {
public:
    RequestConnection(int fd, InstanceServer::Handler handler, QObject* parent)
        : QObject(parent)
        , m_fd(fd)
        , m_handler(std::move(handler))
        , m_readable(fd, QSocketNotifier::Read, this) {
        connect(&m_readable, &QSocketNotifier::activated, this, &RequestConnection::onReadable);
        // A timer of the connection's own, gone with it: a single-shot timer aimed at it would
        // still wake the program when it ran out, long after the answer.
        m_timeout.setSingleShot(true);
        connect(&m_timeout, &QTimer::timeout, this, &RequestConnection::finish);
        m_timeout.start(kRequestTimeoutMs);
        onReadable();
    }
    ~RequestConnection() override {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RequestConnection(const RequestConnection&) = delete;
    RequestConnection& operator=(const RequestConnection&) = delete;

private:
    void onReadable() {
        if (m_answering || m_fd < 0)
            return;
        char buffer[kMaxRequestLength];
        while (!m_line.contains('\n') && m_line.size() < kMaxRequestLength) {
            const ssize_t got = ::recv(m_fd, buffer, size_t(kMaxRequestLength - m_line.size()), 0);
            if (got > 0) {
                m_line.append(buffer, qsizetype(got));
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return;
            } else {
                finish(); // closed before a whole request arrived, or broken
                return;
            }
        }
        m_answering = true;
        m_readable.setEnabled(false);
        const qsizetype end = m_line.indexOf('\n');
        const QByteArray request = end >= 0 ? m_line.left(end + 1) : m_line;
        answer(this, m_handler, QString::fromUtf8(request).trimmed());
    }

    static QCoro::Task<> answer(QPointer<RequestConnection> self, InstanceServer::Handler handler,
                                QString request) {
        QByteArray reply = "ok\n";
        try {
            auto task = handler(std::move(request));
            reply += co_await task;
        } catch (const std::exception& e) {
            reply = "error " + QByteArray(e.what()).replace('\n', ' ') + '\n';
        }
        if (self)
            self->write(std::move(reply));
    }

    void write(QByteArray reply) {
        m_reply = std::move(reply);
        onWritable();
    }

    // Writes what is left of the answer; waits for room when the socket is full.
    void onWritable() {
        while (m_written < m_reply.size() && m_fd >= 0) {
            const ssize_t sent = ::send(m_fd, m_reply.constData() + m_written,
                                        size_t(m_reply.size() - m_written), MSG_NOSIGNAL);
            if (sent >= 0) {
                m_written += sent;
            } else if (errno == EINTR) {
                continue;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (!m_writable) {
                    m_writable = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
                    connect(m_writable, &QSocketNotifier::activated, this,
                            &RequestConnection::onWritable);
                }
                return;
            } else {
                break; // the client has gone
            }
        }
        finish();
    }

    void finish() {
        m_timeout.stop();
        m_readable.setEnabled(false);
        if (m_writable)
            m_writable->setEnabled(false);
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
        deleteLater();
    }

    int m_fd;
    InstanceServer::Handler m_handler;
    QSocketNotifier m_readable;
    QSocketNotifier* m_writable = nullptr;
    QTimer m_timeout;
    QByteArray m_line;
    QByteArray m_reply;
    qsizetype m_written = 0;
    bool m_answering = false;
};

} // namespace

InstanceServer::InstanceServer(QString socketPath, Handler handler, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
    , m_handler(std::move(handler)) {
}

InstanceServer::~InstanceServer() {
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void InstanceServer::listen() {
    const QByteArray path = QFile::encodeName(m_socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path)
        throw socketError(m_socketPath, ENAMETOOLONG);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Only the holder of the instance lock calls this, so an existing socket is a stale one.
    ::unlink(path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        throw socketError(m_socketPath, errno);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 16) != 0) {
        const int error = errno;
        ::close(fd);
        throw socketError(m_socketPath, error);
    }
    m_fd = fd;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InstanceServer::onNewConnection);
}

void InstanceServer::onNewConnection() {
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // none left (or none can be taken now)
        }
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
            peer.uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        new RequestConnection(fd, m_handler, this);
    }
}

} // namespace quillet
