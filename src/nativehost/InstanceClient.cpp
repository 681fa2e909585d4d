/*
 * Sends one request over a Unix stream socket and collects the whole answer under a single
 * deadline shared by connecting, writing and reading. send builds the address, opens a
 * non-blocking socket, waits out a connect still in progress, writes the request line and then the
 * body, reads until the server closes, and splits the status line from the body. Descriptor closes
 * the socket on every return path, and waitFor, writeAll and readToEnd each give up once the
 * deadline has passed.
 */
#include "nativehost/InstanceClient.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillet {

namespace {

using Clock = std::chrono::steady_clock;

// A socket closed when it goes out of scope.
class Descriptor final {
public:
    explicit Descriptor(int fd)
        : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Waits until the socket is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    // poll gets only the time still left on each pass, so a wait cut short by a signal retries
    // with less time instead of starting the full wait again.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entry{fd, events, 0};
        const int rc = ::poll(&entry, 1, int(left));
        if (rc > 0)
            return true;
        // Zero means poll ran out of time; any error other than EINTR is final.
        if (rc == 0 || errno != EINTR)
            return false;
    }
}

bool writeAll(int fd, std::string_view data, Clock::time_point deadline) {
    while (!data.empty()) {
        if (!waitFor(fd, POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL makes a write to a server that has already closed fail with an error
        // instead of raising SIGPIPE.
        const ssize_t written = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        data.remove_prefix(size_t(written));
    }
    return true;
}

// Everything the server sends until it closes; null on a timeout or an error.
std::optional<std::string> readToEnd(int fd, Clock::time_point deadline) {
    std::string received;
    char buffer[4096];
    for (;;) {
        if (!waitFor(fd, POLLIN, deadline))
            return std::nullopt;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        // recv returning 0 is the server closing, which marks the end of the answer.
        if (got == 0)
            return received;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return std::nullopt;
        }
        received.append(buffer, size_t(got));
    }
}

std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

InstanceClient::InstanceClient(std::string socketPath)
    : m_socketPath(std::move(socketPath)) {
}

std::optional<InstanceClient::Reply> InstanceClient::send(std::string_view request, int timeoutMs,
                                                          std::string_view body) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must keep room for a terminating zero, which address{} already supplies, so a path
    // that fills it exactly is refused.
    if (m_socketPath.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, m_socketPath.data(), m_socketPath.size());
    // Non-blocking, so neither connect nor any read or write can block past the deadline; every
    // wait goes through poll.
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0)
        return std::nullopt;
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A busy server finishes the connection later; anything else means nobody listens.
        if (errno != EINPROGRESS && errno != EAGAIN)
            return std::nullopt;
        if (!waitFor(socket.get(), POLLOUT, deadline))
            return std::nullopt;
        // Once the socket turns writable, SO_ERROR tells whether the deferred connect actually
        // succeeded.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return std::nullopt;
    }
    std::string line(request);
    // For example, request "add" with a 5-byte body sends "add +5\n" followed by the five bytes.
    if (!body.empty())
        line += " +" + std::to_string(body.size());
    line += '\n';
    if (!writeAll(socket.get(), line, deadline) || !writeAll(socket.get(), body, deadline))
        return std::nullopt;
    const std::optional<std::string> received = readToEnd(socket.get(), deadline);
    if (!received)
        return std::nullopt;
    const size_t end = received->find('\n');
    // A server that closed without sending anything gives no reply; text with no newline is taken
    // whole as the status line.
    if (end == std::string::npos && received->empty())
        return std::nullopt;
    const std::string_view status = trimmed(std::string_view(*received).substr(0, end));
    Reply reply;
    reply.ok = status == "ok";
    if (!reply.ok) {
        // "error Not found" gives the message "Not found"; any other status that is not "ok"
        // becomes the message as it stands.
        reply.message = std::string(status.starts_with("error ") ? status.substr(6) : status);
        return reply;
    }
    // An "ok" answer without a newline has an empty body.
    if (end != std::string::npos)
        reply.body = received->substr(end + 1);
    return reply;
}

} // namespace quillet
