#include "HttpServerBase.h"

#include <QHostAddress>
#include <QHttpServerResponder>
#include <QTcpServer>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QHttpHeaders>
#include <QHttpServerWebSocketUpgradeResponse>
#endif

namespace localbase {

HttpServerBase::HttpServerBase(QString webSocketPath, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_webSocketPath(std::move(webSocketPath)) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 asks its verifiers about each upgrade instead of handleRequest. A refused upgrade
    // is answered with the refusal's status alone (a status line with no header nor body): an
    // upgrade that no verifier takes is closed without any answer.
    addWebSocketUpgradeVerifier(this, [this](const QHttpServerRequest& request) {
        if (request.url().path() != m_webSocketPath)
            return QHttpServerWebSocketUpgradeResponse::passToNext();
        if (const auto refused = refusal(request))
            return QHttpServerWebSocketUpgradeResponse::deny(refused->status, "Refused");
        return QHttpServerWebSocketUpgradeResponse::accept();
    });
#endif
}

quint16 HttpServerBase::listenOnLoopback(quint16 port) {
    // Owned by this server once bound.
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        delete server;
        return 0;
    }
    bind(server);
    return server->serverPort();
}

bool HttpServerBase::handleRequest(const QHttpServerRequest& request, Responder responder) {
    if (const auto refused = refusal(request)) {
        send(request, responder, *refused);
        return true;
    }
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.4 upgrades a connection whose request is reported handled with nothing written.
    if (request.url().path() == m_webSocketPath)
        return true;
#endif
    const std::optional<HttpReply> reply = answer(request);
    if (!reply)
        return false;
    send(request, responder, *reply);
    return true;
}

void HttpServerBase::missingHandler(const QHttpServerRequest& request, Responder responder) {
    send(request, responder, missing());
}

void HttpServerBase::send(const QHttpServerRequest& request, Responder responder,
                          const HttpReply& reply) {
    const auto status = static_cast<QHttpServerResponder::StatusCode>(reply.status);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    Q_UNUSED(request);
    QHttpHeaders headers;
    for (const auto& [name, value] : reply.headers)
        headers.append(name, value);
    responder.write(reply.body, headers, status); // adds Content-Length
#else
    QHttpServerResponder out = makeResponder(request, responder);
    out.writeStatusLine(status);
    for (const auto& [name, value] : reply.headers)
        out.writeHeader(name, value);
    out.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    out.writeBody(reply.body);
#endif
}

} // namespace localbase
