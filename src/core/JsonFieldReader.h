#pragma once

#include <QString>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace quillet {

class FlatJsonObject;

// Reads the members of a stored record by the rules all stored forms share: a missing or null
// optional member is absent, a present member of the wrong type is a format error. Works over
// the fast flat reader and over a fully parsed JSON object alike, so both paths give the same
// answer.
class JsonFieldReader final {
public:
    explicit JsonFieldReader(const FlatJsonObject& flat)
        : m_flat(&flat) {}
    explicit JsonFieldReader(const nlohmann::ordered_json& json);

    // A string member; a format error naming the member when it is missing or not a string.
    QString requiredString(std::string_view key) const;
    // Absent when missing or null; a format error when present and not a string.
    std::optional<QString> optionalString(std::string_view key) const;
    // The text of a string member, absent for anything else (for lenient enum names).
    std::optional<QString> stringIfPresent(std::string_view key) const;
    // Absent when missing or null; a format error for a fraction or anything not a whole number.
    std::optional<qint64> optionalInteger(std::string_view key) const;
    // Absent when missing or null; a format error when present and not a boolean.
    std::optional<bool> optionalBool(std::string_view key) const;

private:
    enum class Kind { Missing, Null, String, Integer, Bool, Other };
    struct Value {
        Kind kind = Kind::Missing;
        QString text;
        qint64 integer = 0;
        bool boolean = false;
    };
    Value value(std::string_view key) const;

    const FlatJsonObject* m_flat = nullptr;
    const nlohmann::ordered_json* m_json = nullptr;
};

} // namespace quillet
