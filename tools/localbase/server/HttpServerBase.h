#pragma once

#include "HttpReply.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QString>
#include <QtGlobal>

#include <optional>

class QHttpServerResponder;
class QTcpSocket;

namespace localbase {

// A QAbstractHttpServer answered with HttpReply values, on Qt HttpServer 6.4 (Debian 12) as on
// 6.8 (Debian 13). The two differ in how a handler writes its answer, how a WebSocket upgrade is
// let through and how the server is put on a port; those differences stay in this class.
class HttpServerBase : public QAbstractHttpServer {
    Q_OBJECT
public:
    // Upgrade requests to webSocketPath that refusal() lets through become
    // newWebSocketConnection(); every other path is answered by answer().
    explicit HttpServerBase(QString webSocketPath, QObject* parent = nullptr);

    // Listens on 127.0.0.1 at port (0: any free one). The port bound, or 0.
    quint16 listenOnLoopback(quint16 port);

protected:
    // The answer refusing a request before any service sees it, WebSocket upgrades included.
    virtual std::optional<HttpReply> refusal(const QHttpServerRequest& request) const = 0;
    // The answer to a request refusal() let through, or nothing when no service has its path.
    virtual std::optional<HttpReply> answer(const QHttpServerRequest& request) = 0;
    // The answer to a path no service has.
    virtual HttpReply missing() const = 0;

private:
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    using Responder = QHttpServerResponder&;
#else
    using Responder = QTcpSocket*;
#endif
    bool handleRequest(const QHttpServerRequest& request, Responder responder) final;
    void missingHandler(const QHttpServerRequest& request, Responder responder) final;
    void send(const QHttpServerRequest& request, Responder responder, const HttpReply& reply);

    QString m_webSocketPath;
};

} // namespace localbase
