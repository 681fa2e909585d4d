/*
 * Answers the auth endpoints from Postgres tables in the auth schema. handle() passes each request
 * to route(), which parses a POST body once and dispatches on method, path and grant_type;
 * handle() then stamps the API-version header on every reply, errors included. A sign-in inserts a
 * session row and a refresh-token row, and session() builds the reply from the re-read user row
 * and a freshly signed access token. Refresh tokens rotate: each refresh revokes the presented
 * token and inserts a child whose parent column names it. Endpoints that need a caller go through
 * bearerClaims(), and every failure goes through error().
 */
#include "AuthApi.h"

#include "JsonInput.h"

#include "PasswordHash.h"
#include "PgConnection.h"
#include "RequestContext.h"

#include <QDateTime>
#include <QUrlQuery>

namespace localbase {

namespace {

// Only the exact "Bearer " prefix counts, and 7 is its length; any other Authorization value gives
// an empty token, which bearerClaims() answers with 401.
QByteArray bearer(const QHttpServerRequest& request) {
    const QByteArray value = requestHeader(request, "Authorization");
    return value.startsWith("Bearer ") ? value.mid(7).trimmed() : QByteArray();
}

// Sent on every reply; error() only checks whether the request carries this header at all, not its
// value.
constexpr char kApiVersion[] = "2024-01-01";

qint64 now() {
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

// db and jwt are kept by reference and must outlive this object; the lifetime is in seconds.
AuthApi::AuthApi(PgConnection& db, const Jwt& jwt, QString issuer, qint64 accessTokenLifetime)
    : m_db(db)
    , m_jwt(jwt)
    , m_issuer(std::move(issuer))
    , m_lifetime(accessTokenLifetime) {
}

// Without the header a bad password gives
// {"code":400,"error_code":"invalid_credentials","msg":...}; with it,
// {"code":"invalid_credentials","message":...}.
HttpReply AuthApi::error(const QHttpServerRequest& request, int status, const char* code,
                         const QString& message) {
    // The API-version header selects the newer shape.
    HttpReply reply =
        requestHeader(request, "X-Supabase-Api-Version").isEmpty()
            ? HttpReply::json(
                  status, {{"code", status}, {"error_code", code}, {"msg", message.toStdString()}})
            : HttpReply::json(status, {{"code", code}, {"message", message.toStdString()}});
    reply.headers.append(qMakePair(QByteArray("x-sb-error-code"), QByteArray(code)));
    return reply;
}

HttpReply AuthApi::handle(const QHttpServerRequest& request, const QString& path) {
    HttpReply reply = route(request, path);
    reply.headers.append(qMakePair(QByteArray("X-Supabase-Api-Version"), QByteArray(kApiVersion)));
    return reply;
}

HttpReply AuthApi::route(const QHttpServerRequest& request, const QString& path) {
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    // A GET or an empty POST body leaves an empty object, so the handlers' value() lookups fall
    // back to their defaults.
    nlohmann::json body = nlohmann::json::object();
    if (post && !request.body().isEmpty()) {
        body = parseJsonInput(std::string_view(request.body().constData(),
                                               static_cast<std::size_t>(request.body().size())));
        // Checked before any path is matched, so a body like [1] or one nested too deep gets 400
        // even on an unknown path.
        if (body.is_discarded() || !body.is_object())
            return error(request, 400, "bad_json",
                         QStringLiteral("Could not parse request body as JSON"));
    }
    if (post && path == QLatin1String("/token")) {
        const QString grant = request.query().queryItemValue(QStringLiteral("grant_type"));
        if (grant == QLatin1String("password"))
            return passwordGrant(request, body);
        if (grant == QLatin1String("refresh_token"))
            return refreshGrant(request, body);
        return error(request, 400, "invalid_credentials", QStringLiteral("unsupported_grant_type"));
    }
    if (request.method() == QHttpServerRequest::Method::Get && path == QLatin1String("/user"))
        return currentUser(request);
    if (post && path == QLatin1String("/logout"))
        return logout(request);
    if (post && path == QLatin1String("/admin/users"))
        return adminCreateUser(request, body);
    return error(request, 404, "not_found", QStringLiteral("Not found"));
}

// Builds the user object in SQL and parses its text; a failed query or no matching row gives
// nothing, and a malformed id fails the uuid cast and so gives nothing too.
std::optional<nlohmann::json> AuthApi::userJson(const QByteArray& userId) {
    const PgResult r = m_db.exec(
        "select json_build_object('id', id, 'aud', aud, 'role', role, 'email', coalesce(email, ''),"
        " 'phone', '', 'email_confirmed_at', email_confirmed_at, 'confirmed_at', "
        "email_confirmed_at,"
        " 'last_sign_in_at', last_sign_in_at, 'app_metadata', raw_app_meta_data,"
        " 'user_metadata', raw_user_meta_data, 'identities', '[]'::json,"
        " 'created_at', created_at, 'updated_at', updated_at, 'is_anonymous', false)::text"
        " from auth.users where id = $1::uuid",
        {userId});
    if (!r.ok || r.rows.isEmpty())
        return std::nullopt;
    return nlohmann::json::parse(r.value()->toStdString());
}

QByteArray AuthApi::newRefreshToken(const QByteArray& userId, const QByteArray& sessionId,
                                    const std::optional<QByteArray>& parent) {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray random = PasswordHash::randomBytes(12);
    QByteArray token;
    for (char c : random)
        token.append(kAlphabet[static_cast<unsigned char>(c) % 36]);
    // parent is nullopt for a session's first token, from passwordGrant(), and the replaced token
    // when refreshGrant() rotates.
    m_db.exec("insert into auth.refresh_tokens (token, user_id, session_id, parent)"
              " values ($1, $2::uuid, $3::uuid, $4)",
              {token, userId, sessionId, parent});
    return token;
}

// Shared by both grants: claims run from now to now plus the lifetime, so a lifetime of 3600
// issued at 1000 gives exp and expires_at 4600 and expires_in 3600. userId must name an existing
// user.
HttpReply AuthApi::session(const QHttpServerRequest&, const QByteArray& userId,
                           const QByteArray& sessionId, const QByteArray& refreshToken) {
    nlohmann::json user = *userJson(userId);
    const qint64 issued = now();
    // Ordered, so the signed payload keeps the claims in this order.
    nlohmann::ordered_json claims;
    claims["iss"] = m_issuer.toStdString();
    claims["sub"] = userId.toStdString();
    claims["aud"] = "authenticated";
    claims["exp"] = issued + m_lifetime;
    claims["iat"] = issued;
    claims["email"] = user.value("email", "");
    claims["phone"] = "";
    claims["app_metadata"] = user["app_metadata"];
    claims["user_metadata"] = user["user_metadata"];
    claims["role"] = "authenticated";
    claims["aal"] = "aal1";
    claims["amr"] = nlohmann::json::array({{{"method", "password"}, {"timestamp", issued}}});
    claims["session_id"] = sessionId.toStdString();
    claims["is_anonymous"] = false;
    nlohmann::ordered_json out;
    out["access_token"] = m_jwt.sign(claims).toStdString();
    out["token_type"] = "bearer";
    out["expires_in"] = m_lifetime;
    out["expires_at"] = issued + m_lifetime;
    out["refresh_token"] = refreshToken.toStdString();
    out["user"] = user;
    return HttpReply::json(200, out);
}

HttpReply AuthApi::passwordGrant(const QHttpServerRequest& request, const nlohmann::json& body) {
    const std::string email = body.value("email", "");
    const std::string password = body.value("password", "");
    const PgResult r = m_db.exec(
        "select id::text, encrypted_password from auth.users where lower(email) = lower($1)",
        {QByteArray::fromStdString(email)});
    // Query failure, unknown email and wrong password all give the same 400; a user without a
    // stored password is checked against an empty hash.
    if (!r.ok || r.rows.isEmpty() ||
        !PasswordHash::matches(QByteArray::fromStdString(password), r.value(0, 1).value_or(""))) {
        return error(request, 400, "invalid_credentials",
                     QStringLiteral("Invalid login credentials"));
    }
    const QByteArray userId = *r.value(0, 0);
    // Updated before session() re-reads the user, so the reply already shows this sign-in.
    m_db.exec("update auth.users set last_sign_in_at = now() where id = $1::uuid", {userId});
    const PgResult s = m_db.exec(
        "insert into auth.sessions (user_id) values ($1::uuid) returning id::text", {userId});
    const QByteArray sessionId = *s.value();
    return session(request, userId, sessionId, newRefreshToken(userId, sessionId, std::nullopt));
}

HttpReply AuthApi::refreshGrant(const QHttpServerRequest& request, const nlohmann::json& body) {
    const QByteArray token = QByteArray::fromStdString(body.value("refresh_token", ""));
    // Anything shorter than the 12 characters newRefreshToken() issues is refused without a query.
    if (token.size() < 12)
        return error(request, 400, "validation_failed",
                     QStringLiteral("Refresh token is not valid"));
    const PgResult r = m_db.exec(
        "select user_id::text, session_id::text, revoked from auth.refresh_tokens where token = $1",
        {token});
    if (!r.ok || r.rows.isEmpty()) {
        return error(request, 400, "refresh_token_not_found",
                     QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
    }
    const QByteArray userId = *r.value(0, 0);
    const QByteArray sessionId = *r.value(0, 1);
    // Postgres writes a true boolean as "t" in text form.
    if (r.value(0, 2) == QByteArray("t")) {
        // Reusing the parent of the active token (a retried refresh) gives the active token.
        const PgResult child = m_db.exec(
            "select token from auth.refresh_tokens where parent = $1 and not revoked", {token});
        if (child.ok && !child.rows.isEmpty())
            return session(request, userId, sessionId, *child.value());
        return error(request, 400, "refresh_token_already_used",
                     QStringLiteral("Invalid Refresh Token: Already Used"));
    }
    // The presented token is revoked before its child is inserted with it as parent, which is the
    // link the retry path above follows.
    m_db.exec("update auth.refresh_tokens set revoked = true, updated_at = now() where token = $1",
              {token});
    m_db.exec("update auth.sessions set updated_at = now() where id = $1::uuid", {sessionId});
    return session(request, userId, sessionId, newRefreshToken(userId, sessionId, token));
}

std::variant<nlohmann::json, HttpReply> AuthApi::bearerClaims(const QHttpServerRequest& request) {
    const QByteArray token = bearer(request);
    if (token.isEmpty()) {
        return error(request, 401, "no_authorization",
                     QStringLiteral("This endpoint requires a valid Bearer token"));
    }
    const auto claims = m_jwt.verify(token);
    if (!claims) {
        return error(request, 403, "bad_jwt",
                     QStringLiteral("invalid JWT: unable to parse or verify signature, token is "
                                    "malformed"));
    }
    // Jwt::verify checks only signature, header and shape, so expiry is tested here; a token with
    // no exp reads as 0 and counts as expired.
    if (claims->value("exp", qint64(0)) <= now()) {
        return error(request, 403, "bad_jwt",
                     QStringLiteral("invalid JWT: unable to parse or verify signature, token has "
                                    "invalid claims: token is expired"));
    }
    return *claims;
}

HttpReply AuthApi::currentUser(const QHttpServerRequest& request) {
    auto claims = bearerClaims(request);
    if (auto* reply = std::get_if<HttpReply>(&claims))
        return *reply;
    const nlohmann::json& c = std::get<nlohmann::json>(claims);
    // The token must still name a live session: once logout deletes it, an unexpired access token
    // gets 403 here.
    const QByteArray sessionId = QByteArray::fromStdString(c.value("session_id", ""));
    const PgResult s = m_db.exec("select 1 from auth.sessions where id::text = $1", {sessionId});
    if (!s.ok || s.rows.isEmpty()) {
        return error(request, 403, "session_not_found",
                     QStringLiteral("Session from session_id claim in JWT does not exist"));
    }
    const auto user = userJson(QByteArray::fromStdString(c.value("sub", "")));
    if (!user)
        return error(request, 403, "user_not_found",
                     QStringLiteral("User from sub claim in JWT does not exist"));
    return HttpReply::json(200, *user);
}

HttpReply AuthApi::logout(const QHttpServerRequest& request) {
    auto claims = bearerClaims(request);
    if (auto* reply = std::get_if<HttpReply>(&claims))
        return *reply;
    const nlohmann::json& c = std::get<nlohmann::json>(claims);
    const QByteArray userId = QByteArray::fromStdString(c.value("sub", ""));
    const QByteArray sessionId = QByteArray::fromStdString(c.value("session_id", ""));
    QString scope = request.query().queryItemValue(QStringLiteral("scope"));
    if (scope.isEmpty())
        scope = QStringLiteral("global");
    // global drops every session of the user, local only the token's own session, others all but
    // it.
    if (scope == QLatin1String("global")) {
        m_db.exec("delete from auth.sessions where user_id = $1::uuid", {userId});
    } else if (scope == QLatin1String("local")) {
        m_db.exec("delete from auth.sessions where id::text = $1", {sessionId});
    } else if (scope == QLatin1String("others")) {
        m_db.exec("delete from auth.sessions where user_id = $1::uuid and id::text <> $2",
                  {userId, sessionId});
    } else {
        return error(request, 400, "validation_failed",
                     QStringLiteral("Unsupported logout scope \"%1\"").arg(scope));
    }
    // 204 for every accepted scope, even when no row was deleted.
    return HttpReply::empty(204);
}

HttpReply AuthApi::adminCreateUser(const QHttpServerRequest& request, const nlohmann::json& body) {
    auto claims = bearerClaims(request);
    if (auto* reply = std::get_if<HttpReply>(&claims))
        return *reply;
    // Only a role claim of service_role passes; the access tokens session() signs carry
    // authenticated and get 403.
    if (std::get<nlohmann::json>(claims).value("role", "") != "service_role")
        return error(request, 403, "not_admin", QStringLiteral("User not allowed"));
    const std::string email = body.value("email", "");
    const std::string password = body.value("password", "");
    if (email.empty() || password.size() < 6) {
        return error(request, 422, "validation_failed",
                     QStringLiteral("An email and a password of at least 6 characters are needed"));
    }
    // A missing or non-object user_metadata is stored as {}.
    const nlohmann::json metadata =
        body.contains("user_metadata") && body["user_metadata"].is_object()
            ? body["user_metadata"]
            : nlohmann::json::object();
    // The password is stored hashed; email_confirm true sets email_confirmed_at to now(),
    // otherwise the case yields null.
    const PgResult r = m_db.exec(
        "insert into auth.users (email, encrypted_password, email_confirmed_at, raw_user_meta_data)"
        " values ($1, $2, case when $3 then now() end, $4::jsonb) returning id::text",
        {QByteArray::fromStdString(email), PasswordHash::make(QByteArray::fromStdString(password)),
         body.value("email_confirm", false) ? QByteArray("true") : QByteArray("false"),
         QByteArray::fromStdString(metadata.dump())});
    if (!r.ok) {
        // That SQL state is answered as 422 email_exists; any other failure is a 500 carrying the
        // database message.
        if (r.sqlState == "23505") {
            return error(
                request, 422, "email_exists",
                QStringLiteral("A user with this email address has already been registered"));
        }
        return error(request, 500, "unexpected_failure", QString::fromUtf8(r.message));
    }
    return HttpReply::json(200, *userJson(*r.value()));
}

} // namespace localbase
