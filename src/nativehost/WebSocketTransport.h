#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace quillet {

// One WebSocket client connection. Made by NetworkModule with the handlers it calls; used on the
// thread that made it. Destroying it closes the connection without calling a handler.
class WebSocketTransport {
public:
    struct Handlers {
        std::function<void()> connected;
        std::function<void()> disconnected;
        std::function<void(const QString&)> text;
        // The server answered the opening handshake with this HTTP status instead of switching
        // protocols (`disconnected` follows).
        std::function<void(int status)> refused;
    };

    virtual ~WebSocketTransport() = default;
    virtual void open(const QUrl& url) = 0;
    virtual void sendText(const QString& text) = 0;
    // Closes with the closing handshake.
    virtual void close() = 0;
    // Drops the connection at once, as a broken network would.
    virtual void abort() = 0;
};

} // namespace quillet
