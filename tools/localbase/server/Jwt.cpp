/*
 * Signs and checks HS256 tokens with one shared secret: sign() joins a fixed header and the
 * claims, both base64url without padding, and appends their HMAC; verify() recomputes that HMAC
 * before reading either part.
 */
#include "Jwt.h"

#include <QList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace localbase {

namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

Jwt::Jwt(QByteArray secret)
    : m_secret(std::move(secret)) {
}

// HMAC-SHA256 keyed with m_secret, so the result is 32 bytes.
QByteArray Jwt::mac(const QByteArray& signingInput) const {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), m_secret.constData(), static_cast<int>(m_secret.size()),
         reinterpret_cast<const unsigned char*>(signingInput.constData()),
         static_cast<size_t>(signingInput.size()), out, &length);
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(length));
}

QByteArray Jwt::sign(const nlohmann::ordered_json& claims) const {
    const QByteArray header =
        QByteArray("{\"alg\":\"HS256\",\"typ\":\"JWT\"}").toBase64(kBase64Url);
    const std::string body = claims.dump();
    const QByteArray input = header + '.' + QByteArray::fromStdString(body).toBase64(kBase64Url);
    return input + '.' + mac(input).toBase64(kBase64Url);
}

std::optional<nlohmann::json> Jwt::verify(const QByteArray& token) const {
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    // The signature covers the two encoded parts exactly as received, so any change to them fails
    // here.
    const QByteArray expected = mac(parts[0] + '.' + parts[1]);
    const QByteArray given = QByteArray::fromBase64(parts[2], QByteArray::Base64UrlEncoding);
    // The size check keeps CRYPTO_memcmp within both buffers, and CRYPTO_memcmp takes the same
    // time wherever the bytes differ.
    if (given.size() != expected.size() || CRYPTO_memcmp(given.constData(), expected.constData(),
                                                         static_cast<size_t>(given.size())) != 0) {
        return std::nullopt;
    }
    const QByteArray header = QByteArray::fromBase64(parts[0], QByteArray::Base64UrlEncoding);
    const auto headerJson = nlohmann::json::parse(header.toStdString(), nullptr, false);
    if (!headerJson.is_object() || headerJson.value("alg", "") != "HS256")
        return std::nullopt;
    const QByteArray payload = QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding);
    // Expiry is not looked at here; AuthApi::bearerClaims checks exp. A payload that is not a JSON
    // object is refused.
    auto claims = nlohmann::json::parse(payload.toStdString(), nullptr, false);
    if (!claims.is_object())
        return std::nullopt;
    return claims;
}

} // namespace localbase
