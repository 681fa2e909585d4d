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

// A count of seconds (a lifetime or a time since the epoch), fractions dropped. Beyond about
// 30,000 years either way it is no time a token has: absent, so that nothing converts or adds
// out of range.
std::optional<qint64> secondsField(const nlohmann::json& object, const char* key) {
    constexpr double kMaxSeconds = 1e12;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    const double seconds = it->get<double>();
    if (!(seconds >= -kMaxSeconds && seconds <= kMaxSeconds))
        return std::nullopt;
    return it->is_number_float() ? qint64(seconds) : it->get<qint64>();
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
    const auto expiresAt = secondsField(json, "expires_at");
    const auto expiresIn = secondsField(json, "expires_in");
    // The lifetime measured on this machine's clock: the service's own "expires_at" is on its
    // clock, and a local clock an hour ahead would find every token expired.
    if (expiresIn && nowSeconds > 0)
        session.expiresAt = nowSeconds + *expiresIn;
    else if (expiresAt)
        session.expiresAt = *expiresAt;
    else if (expiresIn)
        session.expiresAt = nowSeconds + *expiresIn;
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
