/*
 * Declares a WebSocket transport over a QWebSocket whose signals call the handlers; open resets
 * the per-opening flags so a reused socket again reports its connection and one disconnection.
 */
#pragma once

#include "nativehost/WebSocketTransport.h"

#include <QWebSocket>

namespace quillet {

// A WebSocket over Qt WebSockets; lives in the network module.
class QtWebSocketTransport final : public WebSocketTransport {
public:
    QtWebSocketTransport(qint64 maxMessageBytes, Handlers handlers);
    ~QtWebSocketTransport() override;
    QtWebSocketTransport(const QtWebSocketTransport&) = delete;
    QtWebSocketTransport& operator=(const QtWebSocketTransport&) = delete;

    // Both flags clear before opening, or a second opening would never tell disconnected and would
    // ignore errors before its upgrade.
    void open(const QUrl& url) override {
        m_upgraded = false;
        m_ended = false;
        m_socket.open(url);
    }
    void sendText(const QString& text) override { m_socket.sendTextMessage(text); }
    void close() override { m_socket.close(); }
    void abort() override { m_socket.abort(); }

private:
    QWebSocket m_socket;
    // Tells `disconnected` once per opening.
    void end();

    Handlers m_handlers;
    bool m_upgraded = false;
    bool m_ended = false;
};

} // namespace quillet
