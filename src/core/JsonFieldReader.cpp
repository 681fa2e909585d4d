/*
 * Reads typed members from one JSON object, which it points to rather than copies, so the object
 * must outlive the reader. Every typed getter goes through value(), which sorts a member into
 * Missing, Null, String, Integer, Bool or Other; the getter then returns a value, returns absent,
 * or throws a Format error. The shared-string getters and optionalTime first look at the member's
 * raw UTF-8 through rawString. That lets short repeated texts come from a per-thread RecentTexts
 * cache, and lets times be parsed without building a QString.
 */
#include "core/JsonFieldReader.h"

#include "core/QuilletError.h"
#include "core/RecentTexts.h"
#include "core/Utf8Latin1.h"

#include <nlohmann/json.hpp>

#include <array>
#include <limits>
#include <string>

namespace quillet {
namespace {

// An unsigned JSON integer above this, such as 2^63, would wrap to a negative qint64, so value()
// classes it as Other.
constexpr auto kMaxInt64 = static_cast<quint64>(std::numeric_limits<qint64>::max());

QString keyText(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// Gives a message such as "\"title\" must be a string". It is returned, and the callers throw it.
QuilletError wrongType(std::string_view key, const char* expected) {
    return QuilletError(
        QuilletError::Kind::Format,
        QStringLiteral("\"%1\" must be %2").arg(keyText(key), QLatin1String(expected)));
}

} // namespace

// The view points into the JSON's own string and stays valid as long as the JSON does. Missing,
// null and non-string members all give absent.
std::optional<std::string_view> JsonFieldReader::rawString(std::string_view key) const {
    const auto it = m_json->find(key);
    if (it == m_json->end() || !it->is_string())
        return std::nullopt;
    return std::string_view(it->get_ref<const std::string&>());
}

// Texts over 64 bytes, and non-strings, skip the cache. For those, optionalString gives absent for
// missing or null and throws for other types.
std::optional<QString> JsonFieldReader::optionalSharedString(std::string_view key) const {
    const auto raw = rawString(key);
    if (!raw || raw->size() > 64)
        return optionalString(key);
    // The cache is per thread, so it needs no lock, and it is apart from the one in
    // sharedStringIfPresent. On a miss, optionalString decodes the text and the cache keeps it.
    thread_local RecentTexts recent;
    return recent.get(*raw, [&] { return optionalString(key); });
}

std::optional<QString> JsonFieldReader::sharedStringIfPresent(std::string_view key) const {
    const auto raw = rawString(key);
    if (!raw || raw->size() > 64)
        return stringIfPresent(key);
    thread_local RecentTexts names;
    return names.get(*raw, [&] { return stringIfPresent(key); });
}

// Missing and null throw here too, because optionalTime returns absent for them.
DateTime JsonFieldReader::requiredTime(std::string_view key) const {
    if (auto time = optionalTime(key))
        return *time;
    throw wrongType(key, "an ISO-8601 time");
}

std::optional<DateTime> JsonFieldReader::optionalTime(std::string_view key) const {
    std::optional<DateTime> time;
    if (const auto raw = rawString(key)) {
        time = DateTime::parseIso(*raw);
    } else {
        // This branch is reached only when the member is not a string. Missing or null give
        // absent; any other type throws with the message "a string".
        const auto text = optionalString(key);
        if (!text)
            return std::nullopt;
        time = DateTime::parseIso(QStringView(*text));
    }
    // A string that does not parse as a time is a format error, not absent.
    if (!time)
        throw wrongType(key, "an ISO-8601 time");
    return time;
}

JsonFieldReader::JsonFieldReader(const nlohmann::ordered_json& json)
    : m_json(&json) {
    // The check happens here, once, so the getters can call find() without checking the type
    // again.
    if (!json.is_object())
        throw QuilletError(QuilletError::Kind::Format, QStringLiteral("Expected a JSON object"));
}

// Only values that fit a qint64 become Integer. For example, 1.5, arrays and objects become Other,
// so optionalInteger throws "a whole number" for them.
JsonFieldReader::Value JsonFieldReader::value(std::string_view key) const {
    Value v;
    const auto it = m_json->find(key);
    if (it == m_json->end())
        return v;
    if (it->is_null()) {
        v.kind = Kind::Null;
    } else if (it->is_string()) {
        v.kind = Kind::String;
        const auto& s = it->get_ref<const std::string&>();
        v.text = textFromUtf8(s);
    } else if (it->is_number_integer() &&
               !(it->is_number_unsigned() && it->get<quint64>() > kMaxInt64)) {
        v.kind = Kind::Integer;
        v.integer = it->get<qint64>();
    } else if (it->is_boolean()) {
        v.kind = Kind::Bool;
        v.boolean = it->get<bool>();
    } else {
        v.kind = Kind::Other;
    }
    return v;
}

QString JsonFieldReader::requiredString(std::string_view key) const {
    Value v = value(key);
    if (v.kind != Kind::String)
        throw wrongType(key, "a string");
    return std::move(v.text);
}

std::optional<QString> JsonFieldReader::optionalString(std::string_view key) const {
    Value v = value(key);
    if (v.kind == Kind::Missing || v.kind == Kind::Null)
        return std::nullopt;
    if (v.kind != Kind::String)
        throw wrongType(key, "a string");
    return std::move(v.text);
}

// No error here: null, a number or a missing member all give absent.
std::optional<QString> JsonFieldReader::stringIfPresent(std::string_view key) const {
    Value v = value(key);
    if (v.kind != Kind::String)
        return std::nullopt;
    return std::move(v.text);
}

std::optional<qint64> JsonFieldReader::optionalInteger(std::string_view key) const {
    const Value v = value(key);
    if (v.kind == Kind::Missing || v.kind == Kind::Null)
        return std::nullopt;
    if (v.kind != Kind::Integer)
        throw wrongType(key, "a whole number");
    return v.integer;
}

std::optional<bool> JsonFieldReader::optionalBool(std::string_view key) const {
    const Value v = value(key);
    if (v.kind == Kind::Missing || v.kind == Kind::Null)
        return std::nullopt;
    if (v.kind != Kind::Bool)
        throw wrongType(key, "true or false");
    return v.boolean;
}

} // namespace quillet
