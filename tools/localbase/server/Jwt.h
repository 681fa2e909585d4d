#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <optional>

namespace localbase {

// HS256 JSON Web Tokens with the project secret.
class Jwt final {
public:
    explicit Jwt(QByteArray secret);

    QByteArray sign(const nlohmann::ordered_json& claims) const;
    // The claims of a token whose signature holds; null otherwise. Expiry is the caller's check.
    std::optional<nlohmann::json> verify(const QByteArray& token) const;

private:
    QByteArray mac(const QByteArray& signingInput) const;

    QByteArray m_secret;
};

} // namespace localbase
