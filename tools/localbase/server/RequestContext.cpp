/*
 * Turns an HTTP request into the identity that SQL runs under, and opens that identity's
 * transaction. fromRequest reads the bearer token through Jwt and answers a 401 for tokens that
 * fail verification, have expired or carry an unlisted role; without a bearer it falls back to the
 * API key's role, or anon. begin must run on the connection before the caller's statements, and
 * the caller then commits or rolls back.
 */
#include "RequestContext.h"

#include "PgConnection.h"

#include <QDateTime>

namespace localbase {

QByteArray requestHeader(const QHttpServerRequest& request, const QByteArray& name) {
    return request.value(name);
}

QByteArray apiKeyOf(const QHttpServerRequest& request) {
    const QByteArray header = requestHeader(request, "apikey");
    if (!header.isEmpty())
        return header;
    // The header wins over the query parameter; with neither, the result is empty.
    return request.query().queryItemValue(QStringLiteral("apikey")).toUtf8();
}

namespace {

HttpReply unauthorized(const char* code, const char* message) {
    HttpReply reply = HttpReply::json(
        401, {{"code", code}, {"details", nullptr}, {"hint", nullptr}, {"message", message}});
    reply.headers.append(qMakePair(
        QByteArray("WWW-Authenticate"),
        QByteArray("Bearer error=\"invalid_token\", error_description=\"") + message + '"'));
    return reply;
}

} // namespace

std::variant<RequestContext, HttpReply>
RequestContext::fromRequest(const QHttpServerRequest& request, const Jwt& jwt,
                            const ApiKeys& keys) {
    RequestContext context;
    const QByteArray authorization = requestHeader(request, "Authorization");
    if (!authorization.startsWith("Bearer ")) {
        // Any Authorization value not starting with "Bearer ", including none, counts as no token,
        // and a key that roleOf does not know yields anon. The claims become a one-field object so
        // that begin sets them the same way as a token's.
        context.role = keys.roleOf(apiKeyOf(request)).value_or("anon");
        context.claims = "{\"role\":\"" + context.role + "\"}";
        return context;
    }
    const auto claims = jwt.verify(authorization.mid(7).trimmed());
    if (!claims)
        return unauthorized("PGRST301", "JWT could not be verified");
    // exp is checked only when it is present and numeric; a token whose exp equals the current
    // second is already expired.
    if (claims->contains("exp") && (*claims)["exp"].is_number() &&
        (*claims)["exp"].get<qint64>() <= QDateTime::currentSecsSinceEpoch()) {
        return unauthorized("PGRST303", "JWT expired");
    }
    const std::string role = claims->value("role", "anon");
    if (role != "anon" && role != "authenticated" && role != "service_role")
        return unauthorized("PGRST301", "JWT role is not allowed");
    context.role = QByteArray::fromStdString(role);
    context.claims = QByteArray::fromStdString(claims->dump());
    context.sub = QByteArray::fromStdString(claims->value("sub", ""));
    return context;
}

bool RequestContext::begin(PgConnection& db, const QByteArray& method,
                           const QByteArray& path) const {
    if (!db.exec("begin").ok)
        return false;
    // The role is one of three fixed names (checked above), so it may stand in the statement.
    if (!db.exec("set local role " + role).ok)
        return false;
    // The third argument true makes every setting transaction-local, so each one ends with commit
    // or rollback, just as set local role does.
    return db
        .exec("select set_config('request.jwt.claims', $1, true),"
              " set_config('request.jwt.claim.sub', $2, true),"
              " set_config('request.jwt.claim.role', $3, true),"
              " set_config('request.method', $4, true), set_config('request.path', $5, true),"
              " set_config('timezone', 'UTC', true)",
              {claims, sub, role, method, path})
        .ok;
}

} // namespace localbase
