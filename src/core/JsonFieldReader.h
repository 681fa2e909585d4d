#pragma once

#include "core/DateTime.h"

#include <QString>
#include <QtGlobal>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace quillet {

// Reads the members of a stored record by the rules all stored forms share: a missing or null
// optional member is absent, a present member of the wrong type is a format error.
class JsonFieldReader final {
public:
    // A format error when `json` is not an object.
    explicit JsonFieldReader(const nlohmann::ordered_json& json);

    // A string member; a format error naming the member when it is missing or not a string.
    QString requiredString(std::string_view key) const;
    // Absent when missing or null; a format error when present and not a string.
    std::optional<QString> optionalString(std::string_view key) const;
    // As optionalString, for values that repeat across many records (an application name, a
    // device identifier): equal texts share one copy.
    std::optional<QString> optionalSharedString(std::string_view key) const;
    // The shared text of a string member, absent for anything else (for lenient enum names).
    std::optional<QString> sharedStringIfPresent(std::string_view key) const;
    // An ISO-8601 time; a format error when missing, not a string or not a time.
    DateTime requiredTime(std::string_view key) const;
    // Absent when missing or null; a format error when present and not an ISO-8601 time.
    std::optional<DateTime> optionalTime(std::string_view key) const;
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
    // The UTF-8 of a string member, absent for anything else.
    std::optional<std::string_view> rawString(std::string_view key) const;

    const nlohmann::ordered_json* m_json = nullptr;
};

} // namespace quillet
