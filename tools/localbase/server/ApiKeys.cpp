/*
 * Builds the project's four API keys once from the JWT signer and the project secret, and maps a
 * presented key back to the role it stands for.
 */
#include "ApiKeys.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace localbase {
namespace {

// Far in the future, as the CLI's demo keys are.
constexpr qint64 kKeyExpiry = 1983812996;

// HMAC-SHA256 of the prefix keyed by the secret, base64url without padding (43 characters) cut to
// 31, after the prefix; the same secret always gives the same key.
QByteArray derivedKey(const QByteArray& secret, const QByteArray& prefix) {
    const QByteArray mac =
        QMessageAuthenticationCode::hash(prefix, secret, QCryptographicHash::Sha256);
    return prefix +
           mac.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).left(31);
}

} // namespace

ApiKeys::ApiKeys(const Jwt& jwt, const QByteArray& secret)
    : m_anon(jwt.sign({{"iss", "supabase-demo"}, {"role", "anon"}, {"exp", kKeyExpiry}}))
    , m_service(jwt.sign({{"iss", "supabase-demo"}, {"role", "service_role"}, {"exp", kKeyExpiry}}))
    , m_publishable(derivedKey(secret, "sb_publishable_"))
    , m_secret(derivedKey(secret, "sb_secret_")) {
}

std::optional<QByteArray> ApiKeys::roleOf(const QByteArray& key) const {
    if (key == m_anon || key == m_publishable)
        return QByteArray("anon");
    if (key == m_service || key == m_secret)
        return QByteArray("service_role");
    return std::nullopt;
}

} // namespace localbase
