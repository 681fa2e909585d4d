#pragma once

#include "HttpReply.h"
#include "Jwt.h"

#include <QHttpServerRequest>
#include <QString>

namespace localbase {

class PgConnection;

// GoTrue's surface under /auth/v1: password sign-in, refresh with rotation, the current user,
// sign-out and admin user creation, with its two error shapes.
class AuthApi final {
public:
    AuthApi(PgConnection& db, const Jwt& jwt, QString issuer, qint64 accessTokenLifetime);

    HttpReply handle(const QHttpServerRequest& request, const QString& path);
    void setIssuer(QString issuer) { m_issuer = std::move(issuer); }

private:
    HttpReply route(const QHttpServerRequest& request, const QString& path);
    HttpReply passwordGrant(const QHttpServerRequest& request, const nlohmann::json& body);
    HttpReply refreshGrant(const QHttpServerRequest& request, const nlohmann::json& body);
    HttpReply currentUser(const QHttpServerRequest& request);
    HttpReply logout(const QHttpServerRequest& request);
    HttpReply adminCreateUser(const QHttpServerRequest& request, const nlohmann::json& body);

    HttpReply session(const QHttpServerRequest& request, const QByteArray& userId,
                      const QByteArray& sessionId, const QByteArray& refreshToken);
    QByteArray newRefreshToken(const QByteArray& userId, const QByteArray& sessionId,
                               const std::optional<QByteArray>& parent);
    std::optional<nlohmann::json> userJson(const QByteArray& userId);
    // The verified claims of the request's bearer token, or the error reply.
    std::variant<nlohmann::json, HttpReply> bearerClaims(const QHttpServerRequest& request);
    static HttpReply error(const QHttpServerRequest& request, int status, const char* code,
                           const QString& message);

    PgConnection& m_db;
    const Jwt& m_jwt;
    QString m_issuer;
    qint64 m_lifetime;
};

} // namespace localbase
