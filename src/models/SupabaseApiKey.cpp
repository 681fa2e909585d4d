/*
 * Classifies a configured project key by its prefix or, for a JWT, by the role claim in its
 * payload. refusal turns the Secret class into the translated refusal, and warning turns the
 * Temporary and NewForm classes into a log message. kindOf trims the key before classifying it,
 * and warning trims it too.
 */
#include "models/SupabaseApiKey.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace quillet {
namespace {

// The "role" claim of a JWT's payload, without checking its signature (only the service can).
std::optional<std::string> jwtRole(const QString& key) {
    // A JWT is three dot-separated parts; only the middle one, the payload, is read.
    const QStringList parts = key.split(QLatin1Char('.'));
    if (parts.size() != 3 || parts[1].isEmpty())
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                                 QByteArray::AbortOnBase64DecodingErrors);
    // Text that is not valid base64 gives nullopt, so isJwt is false for it.
    if (!decoded)
        return std::nullopt;
    const nlohmann::json claims =
        nlohmann::json::parse(decoded.decoded.cbegin(), decoded.decoded.cend(), nullptr, false);
    if (!claims.is_object())
        return std::nullopt;
    const auto role = claims.find("role");
    if (role == claims.end() || !role->is_string())
        return std::string();
    return role->get<std::string>();
}

} // namespace

QString SupabaseApiKey::secretKeyRefused() {
    return QCoreApplication::translate(
        "quillet::SupabaseApiKey",
        "That is a secret key: it bypasses row-level security and must never be used in an app. "
        "Use the publishable key from Project Settings → API Keys (or the legacy anon key).");
}

bool SupabaseApiKey::isJwt(const QString& key) {
    return jwtRole(key.trimmed()).has_value();
}

SupabaseApiKey::Kind SupabaseApiKey::kindOf(const QString& key) {
    const QString trimmed = key.trimmed();
    // Prefixes are checked before any JWT decoding, and "sb_secret_" before the general "sb_", so
    // a secret key is never taken as NewForm.
    if (trimmed.startsWith(QLatin1String("sb_publishable_")))
        return Kind::Publishable;
    if (trimmed.startsWith(QLatin1String("sb_secret_")))
        return Kind::Secret;
    if (trimmed.startsWith(QLatin1String("sb_temp_")))
        return Kind::Temporary;
    if (trimmed.startsWith(QLatin1String("sb_")))
        return Kind::NewForm;
    const auto role = jwtRole(trimmed);
    // Comparing an empty optional with a string is false, so text that is not a JWT reaches Other.
    if (role == "service_role")
        return Kind::Secret;
    if (role == "anon")
        return Kind::LegacyAnon;
    return Kind::Other;
}

std::optional<QString> SupabaseApiKey::refusal(const QString& key) {
    if (kindOf(key) == Kind::Secret)
        return secretKeyRefused();
    return std::nullopt;
}

std::optional<QString> SupabaseApiKey::warning(const QString& key) {
    const QString trimmed = key.trimmed();
    switch (kindOf(trimmed)) {
    case Kind::Temporary:
        return QStringLiteral("The project key is a temporary key (sb_temp_); it is used as a "
                              "publishable key and stops working when it expires");
    case Kind::NewForm: {
        // The form is what comes before the key's own characters: "sb_" and a word.
        const qsizetype end = trimmed.indexOf(QLatin1Char('_'), 3);
        const QString form = end > 3 && end <= 24 ? trimmed.left(end + 1) : QStringLiteral("sb_");
        return QStringLiteral("The project key is of a form this version does not know (%1); it "
                              "is used as a publishable key")
            .arg(form);
    }
    default:
        return std::nullopt;
    }
}

} // namespace quillet
