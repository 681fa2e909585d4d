#pragma once

#include "ApiKeys.h"
#include "HttpReply.h"
#include "Jwt.h"

#include <QByteArray>
#include <QHttpServerRequest>

#include <variant>

namespace localbase {

class PgConnection;

// Who makes a request: the role and claims of its bearer token (anon without one), and the
// transaction that runs SQL as that role with those claims, as PostgREST and Storage do.
struct RequestContext {
    QByteArray role;
    QByteArray claims; // JSON
    QByteArray sub;

    // The context of a request's bearer token (without one, the role of its API key), or the
    // PostgREST-shaped 401. A bearer that is no JWT, such as a publishable key, is refused.
    static std::variant<RequestContext, HttpReply> fromRequest(const QHttpServerRequest& request,
                                                               const Jwt& jwt, const ApiKeys& keys);
    // begin; set local role; the claim settings; UTC. False when the role cannot be taken.
    bool begin(PgConnection& db, const QByteArray& method, const QByteArray& path) const;
};

// A request header's value (a repeated one's values joined with ", "), whatever the case of its
// name; empty when absent.
QByteArray requestHeader(const QHttpServerRequest& request, const QByteArray& name);
// The API key of a request: its header, or the query parameter WebSockets use.
QByteArray apiKeyOf(const QHttpServerRequest& request);

} // namespace localbase
