#include "nativehost/QtWebSocketTransport.h"

namespace quillet {

QtWebSocketTransport::QtWebSocketTransport(qint64 maxMessageBytes, Handlers handlers)
    : m_socket(QString(), QWebSocketProtocol::VersionLatest)
    , m_handlers(std::move(handlers)) {
    m_socket.setMaxAllowedIncomingMessageSize(quint64(maxMessageBytes));
    QObject::connect(&m_socket, &QWebSocket::connected, &m_socket, [this] {
        if (m_handlers.connected)
            m_handlers.connected();
    });
    QObject::connect(&m_socket, &QWebSocket::disconnected, &m_socket, [this] {
        if (m_handlers.disconnected)
            m_handlers.disconnected();
    });
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket,
                     [this](const QString& text) {
                         if (m_handlers.text)
                             m_handlers.text(text);
                     });
}

QtWebSocketTransport::~QtWebSocketTransport() {
    m_socket.disconnect();
    m_socket.abort();
}

} // namespace quillet
