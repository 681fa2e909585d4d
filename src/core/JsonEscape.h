#pragma once

#include <QStringView>

#include <string>

namespace quillet {

// Appends `text` as a quoted JSON string in UTF-8, escaping as common JSON encoders do:
// \" \\ \b \f \n \r \t, and \u00XX for the other control characters.
void appendJsonString(std::string& out, QStringView text);

} // namespace quillet
