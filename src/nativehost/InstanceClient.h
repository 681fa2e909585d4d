#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// The command line's end of the command socket: one request line out (with a body, the line ends
// in " +<its length in bytes>" and the body follows it), "ok" plus a body or "error <message>"
// back, then the server closes. Plain POSIX, so that the small command program loads no Qt
// library.
class InstanceClient final {
public:
    // The largest body a request may carry.
    static constexpr size_t kMaxBodyBytes = 64 * 1024 * 1024;

    struct Reply {
        bool ok = false;
        std::string message;
        // The answer's text after the "ok" line.
        std::string body;
    };

    explicit InstanceClient(std::string socketPath);

    // Sends one request (and its body, when not empty) and waits for the answer; null when no
    // instance answers in time.
    std::optional<Reply> send(std::string_view request, int timeoutMs = 10000,
                              std::string_view body = {}) const;

private:
    std::string m_socketPath;
};

} // namespace quillet
