#include "nativehost/InstanceServer.h"

#include "core/QuilletError.h"
#include "nativehost/InstanceClient.h"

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
constexpr qsizetype kMaxBodyLength = qsizetype(InstanceClient::kMaxBodyBytes);

// The length a request line announces for its body (" +<digits>" at its end); -1 for none, and
// kMaxBodyLength + 1 for one too long to take.
qsizetype announcedBody(const QByteArray& line) {
    const qsizetype plus = line.lastIndexOf(" +");
    if (plus < 0 || plus + 2 >= line.size())
        return -1;
    qsizetype length = 0;
    for (qsizetype i = plus + 2; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c < '0' || c > '9')
            return -1;
        length = length * 10 + (c - '0');
        if (length > kMaxBodyLength)
            return kMaxBodyLength + 1;
    }
    return length;
}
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
        char buffer[65536];
        for (;;) {
            if (m_bodyLength < 0 && m_line.contains('\n'))
                takeLine();
            if (m_bodyLength < 0 && m_line.size() >= kMaxRequestLength)
                break; // a request line that never ends: answered as it stands
            if (m_bodyLength >= 0 && m_body.size() >= m_bodyLength)
                break;
            if (m_bodyLength > kMaxBodyLength) {
                m_answering = true;
                m_readable.setEnabled(false);
                write("error The text is larger than " +
                      QByteArray::number(kMaxBodyLength / (1024 * 1024)) + " MB\n");
                return;
            }
            const size_t room =
                m_bodyLength >= 0 ? sizeof buffer : size_t(kMaxRequestLength - m_line.size());
            const ssize_t got = ::recv(m_fd, buffer, room, 0);
            if (got > 0) {
                (m_bodyLength >= 0 ? m_body : m_line).append(buffer, qsizetype(got));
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
        if (m_bodyLength < 0)
            m_request = m_line;
        m_body.truncate(std::max<qsizetype>(m_bodyLength, 0));
        answer(this, m_handler, QString::fromUtf8(m_request).trimmed(), std::move(m_body));
    }

    // Splits the request line from what came after it; a body it announces is read next.
    void takeLine() {
        const qsizetype end = m_line.indexOf('\n');
        m_request = m_line.left(end).trimmed();
        const qsizetype length = announcedBody(m_request);
        if (length < 0) {
            m_bodyLength = 0;
            return;
        }
        m_bodyLength = length;
        m_request.truncate(m_request.lastIndexOf(" +"));
        if (length <= kMaxBodyLength)
            m_body = m_line.mid(end + 1);
        m_line.clear();
    }

    static QCoro::Task<> answer(QPointer<RequestConnection> self, InstanceServer::Handler handler,
                                QString request, QByteArray body) {
        QByteArray reply = "ok\n";
        try {
            auto task = handler(std::move(request), std::move(body));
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
    QByteArray m_request;
    QByteArray m_body;
    qsizetype m_bodyLength = -1; // -1 until the request line is in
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
