#include "nativehost/QtWebSocketTransport.h"

#include <QRegularExpression>

#include <utility>

namespace quillet {
namespace {

// Qt words a handshake answered with another status as "... Unhandled http status code: 403
// (Forbidden)." and tells it by no other means.
int refusedStatus(const QString& error) {
    static const QRegularExpression status(QStringLiteral("http status code: (\\d{3})"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = status.match(error);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

QtWebSocketTransport::QtWebSocketTransport(qint64 maxMessageBytes, Handlers handlers)
    : m_socket(QString(), QWebSocketProtocol::VersionLatest)
    , m_handlers(std::move(handlers)) {
    m_socket.setMaxAllowedIncomingMessageSize(quint64(maxMessageBytes));
    QObject::connect(&m_socket, &QWebSocket::connected, &m_socket, [this] {
        m_upgraded = true;
        if (m_handlers.connected)
            m_handlers.connected();
    });
    QObject::connect(&m_socket, &QWebSocket::disconnected, &m_socket, [this] { end(); });
    // An opening that fails before the upgrade (refused, answered with another status) ends
    // there: Qt reports it as an error and no disconnection.
    const auto failed = [this](QAbstractSocket::SocketError) {
        if (m_upgraded)
            return;
        if (const int status = refusedStatus(m_socket.errorString());
            status != 0 && m_handlers.refused)
            m_handlers.refused(status);
        end();
    };
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    QObject::connect(&m_socket, &QWebSocket::errorOccurred, &m_socket, failed);
#else
    QObject::connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                     &m_socket, failed);
#endif
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &m_socket,
                     [this](const QString& text) {
                         if (m_handlers.text)
                             m_handlers.text(text);
                     });
}

void QtWebSocketTransport::end() {
    if (std::exchange(m_ended, true))
        return;
    if (m_handlers.disconnected)
        m_handlers.disconnected();
}

QtWebSocketTransport::~QtWebSocketTransport() {
    m_socket.disconnect();
    m_socket.abort();
}

} // namespace quillet
