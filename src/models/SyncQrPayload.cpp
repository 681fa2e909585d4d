/*
 * Turns a sync backend configuration into pairing-code text and back. encode writes
 * "quillet-sync/1/" followed by the URL-safe base64 of a compact JSON object. tryDecode trims the
 * input and tries that prefixed form first, then a plain JSON object. Both paths build the payload
 * through fromJsonMap, and isValid then filters the result. Any exception thrown while decoding
 * ends as no payload, never as an error.
 */
#include "models/SyncQrPayload.h"

#include "models/SupabaseApiKey.h"

#include <QByteArray>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace quillet {
namespace {

const QString kPrefix = QStringLiteral("quillet-sync/");

std::optional<SyncQrPayload> fromJsonMap(const nlohmann::json& json) {
    if (!json.is_object())
        return std::nullopt;
    // An integer "v" other than 1 is rejected, but a missing or non-integer "v" is accepted, so
    // plain JSON without a version still decodes.
    if (const auto v = json.find("v"); v != json.end() && v->is_number_integer() && *v != 1)
        return std::nullopt;
    const auto backend = json.find("backend");
    if (backend == json.end() || !backend->is_string())
        return std::nullopt;
    const auto type = syncBackendTypeFromName(QString::fromStdString(backend->get<std::string>()));
    if (!type || *type == SyncBackendType::None)
        return std::nullopt;
    const auto url = json.find("url");
    // "anonKey" wins; only when it is absent or null is "key" read, so {"backend":…, "url":…,
    // "key":"abc"} yields anonKey "abc".
    auto key = json.find("anonKey");
    if (key == json.end() || key->is_null())
        key = json.find("key");
    if (url == json.end() || !url->is_string() || key == json.end() || !key->is_string())
        return std::nullopt;
    return SyncQrPayload{*type, QString::fromStdString(url->get<std::string>()),
                         QString::fromStdString(key->get<std::string>())};
}

std::optional<SyncQrPayload> decodePrefixed(const QString& text) {
    if (!text.startsWith(kPrefix))
        return std::nullopt;
    // The version is the text between the prefix and the next slash: "quillet-sync/1/eyJ…" gives
    // "1" and leaves "eyJ…" as the body.
    const qsizetype slash = text.indexOf(QLatin1Char('/'), kPrefix.size());
    if (slash < 0)
        return std::nullopt;
    bool ok = false;
    const int version = QStringView(text).mid(kPrefix.size(), slash - kPrefix.size()).toInt(&ok);
    const QString rest = text.mid(slash + 1);
    if (!ok || version != 1 || rest.isEmpty())
        return std::nullopt;
    // AbortOnBase64DecodingErrors makes any character outside the URL-safe alphabet fail the
    // decode instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(
        rest.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // parse throws on malformed JSON; tryDecode catches that.
    return fromJsonMap(nlohmann::json::parse(decoded.decoded.cbegin(), decoded.decoded.cend()));
}

std::optional<SyncQrPayload> decodeLegacyJson(const QString& text) {
    if (!text.startsWith(QLatin1Char('{')))
        return std::nullopt;
    return fromJsonMap(nlohmann::json::parse(text.toStdString()));
}

} // namespace

bool SyncQrPayload::isValid() const {
    // Only the Supabase backend is accepted, and a key of spaces counts as blank.
    if (backend != SyncBackendType::Supabase || anonKey.trimmed().isEmpty())
        return false;
    // A secret key is never shared with another device.
    if (SupabaseApiKey::kindOf(anonKey) == SupabaseApiKey::Kind::Secret)
        return false;
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    return parsed.isValid() && !parsed.scheme().isEmpty() && !parsed.host().isEmpty();
}

QString SyncQrPayload::encode() const {
    nlohmann::ordered_json json;
    json["v"] = 1;
    json["backend"] = syncBackendTypeName(backend).toStdString();
    json["url"] = url.trimmed().toStdString();
    json["anonKey"] = anonKey.trimmed().toStdString();
    const std::string text = json.dump();
    const QByteArray base64 =
        QByteArray(text.data(), qsizetype(text.size())).toBase64(QByteArray::Base64UrlEncoding);
    // The "1/" written here is the only version decodePrefixed accepts.
    return kPrefix + QStringLiteral("1/") + QString::fromLatin1(base64);
}

std::optional<SyncQrPayload> SyncQrPayload::tryDecode(const QString& input) {
    try {
        const QString text = input.trimmed();
        if (text.isEmpty())
            return std::nullopt;
        std::optional<SyncQrPayload> payload;
        // A prefixed text with a broken JSON body ends here with no payload. decodeLegacyJson then
        // declines it, because it does not start with '{'.
        try {
            payload = decodePrefixed(text);
        } catch (const nlohmann::json::exception&) {
        }
        if (!payload)
            payload = decodeLegacyJson(text);
        // Both forms are held to the same isValid check, so a decodable secret key or a URL
        // without a host still yields nothing.
        if (payload && payload->isValid())
            return payload;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace quillet
