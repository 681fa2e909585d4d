#pragma once

#include <QString>

#include <optional>

namespace quillet {

// Kind of a history entry, in declaration order; the stored form is the bare name.
enum class ClipboardItemType { Image, Link, Text };

QString clipboardItemTypeName(ClipboardItemType type);
std::optional<ClipboardItemType> clipboardItemTypeFromName(QStringView name);

} // namespace quillet
