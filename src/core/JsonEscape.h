#pragma once

#include <QLatin1StringView>
#include <QStringView>
#include <QUtf8StringView>

#include <string>

namespace quillet {

// Appends `text` as a quoted JSON string in UTF-8, escaping as common JSON encoders do:
// \" \\ \b \f \n \r \t, and \u00XX for the other control characters.
void appendJsonString(std::string& out, QStringView text);
// The same for Latin-1 text, written straight into `out` without an intermediate copy.
void appendJsonString(std::string& out, QLatin1StringView text);
// The same for UTF-8 text, which must be well-formed.
void appendJsonString(std::string& out, QUtf8StringView text);

} // namespace quillet
