#include "core/JsonFieldReader.h"

#include "core/FlatJsonObject.h"
#include "core/QuilletError.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace quillet {
namespace {

constexpr auto kMaxInt64 = static_cast<quint64>(std::numeric_limits<qint64>::max());

QString keyText(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

QuilletError wrongType(std::string_view key, const char* expected) {
    return QuilletError(
        QuilletError::Kind::Format,
        QStringLiteral("\"%1\" must be %2").arg(keyText(key), QLatin1String(expected)));
}

} // namespace

JsonFieldReader::JsonFieldReader(const nlohmann::ordered_json& json)
    : m_json(&json) {
    if (!json.is_object())
        throw QuilletError(QuilletError::Kind::Format, QStringLiteral("Expected a JSON object"));
}

JsonFieldReader::Value JsonFieldReader::value(std::string_view key) const {
    Value v;
    if (m_flat) {
        const FlatJsonObject::Member* m = m_flat->find(key);
        if (!m)
            return v;
        switch (m->type) {
        case FlatJsonObject::Type::Null:
            v.kind = Kind::Null;
            break;
        case FlatJsonObject::Type::Bool:
            v.kind = Kind::Bool;
            v.boolean = m->raw == "true";
            break;
        case FlatJsonObject::Type::Integer:
            if (auto n = FlatJsonObject::integer(*m)) {
                v.kind = Kind::Integer;
                v.integer = *n;
            } else {
                v.kind = Kind::Other;
            }
            break;
        case FlatJsonObject::Type::Number:
            v.kind = Kind::Other;
            break;
        case FlatJsonObject::Type::String:
            if (auto text = FlatJsonObject::decodeString(*m)) {
                v.kind = Kind::String;
                v.text = std::move(*text);
            } else {
                throw QuilletError(QuilletError::Kind::Format,
                                   QStringLiteral("\"%1\" is not valid text").arg(keyText(key)));
            }
            break;
        }
        return v;
    }
    const auto it = m_json->find(key);
    if (it == m_json->end())
        return v;
    if (it->is_null()) {
        v.kind = Kind::Null;
    } else if (it->is_string()) {
        v.kind = Kind::String;
        const auto& s = it->get_ref<const std::string&>();
        v.text = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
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
