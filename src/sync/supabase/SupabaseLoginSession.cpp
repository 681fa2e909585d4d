#include "sync/supabase/SupabaseLoginSession.h"

#include <nlohmann/json.hpp>

namespace quillet {
namespace {

std::optional<QString> stringField(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<SupabaseLoginSession> fromJsonObject(const nlohmann::json& json, qint64 nowSeconds) {
    if (!json.is_object())
        return std::nullopt;
    const auto access = stringField(json, "access_token");
    const auto refresh = stringField(json, "refresh_token");
    const auto user = json.find("user");
    if (!access || access->isEmpty() || !refresh || refresh->isEmpty() || user == json.end() ||
        !user->is_object()) {
        return std::nullopt;
    }
    const auto id = stringField(*user, "id");
    if (!id || id->isEmpty())
        return std::nullopt;
    SupabaseLoginSession session;
    session.accessToken = access->toUtf8();
    session.refreshToken = refresh->toUtf8();
    session.user.id = *id;
    if (auto email = stringField(*user, "email"); email && !email->isEmpty())
        session.user.email = *email;
    const auto expiresAt = json.find("expires_at");
    const auto expiresIn = json.find("expires_in");
    // The lifetime measured on this machine's clock: the service's own "expires_at" is on its
    // clock, and a local clock an hour ahead would find every token expired.
    if (expiresIn != json.end() && expiresIn->is_number() && nowSeconds > 0)
        session.expiresAt = nowSeconds + expiresIn->get<qint64>();
    else if (expiresAt != json.end() && expiresAt->is_number())
        session.expiresAt = expiresAt->get<qint64>();
    else if (expiresIn != json.end() && expiresIn->is_number())
        session.expiresAt = nowSeconds + expiresIn->get<qint64>();
    else
        return std::nullopt;
    return session;
}

} // namespace

std::optional<SupabaseLoginSession> SupabaseLoginSession::fromServiceJson(const QByteArray& json,
                                                                          qint64 nowSeconds) {
    return fromJsonObject(
        nlohmann::json::parse(json.constData(), json.constData() + json.size(), nullptr, false),
        nowSeconds);
}

QString SupabaseLoginSession::toStoredText() const {
    nlohmann::ordered_json account{{"id", user.id.toStdString()}};
    if (user.email)
        account["email"] = user.email->toStdString();
    const nlohmann::ordered_json json{{"access_token", accessToken.toStdString()},
                                      {"refresh_token", refreshToken.toStdString()},
                                      {"expires_at", expiresAt},
                                      {"user", account}};
    return QString::fromStdString(json.dump());
}

std::optional<SupabaseLoginSession> SupabaseLoginSession::fromStoredText(const QString& text) {
    return fromServiceJson(text.toUtf8(), 0);
}

} // namespace quillet
