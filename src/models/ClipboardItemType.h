#pragma once

#include <QString>

#include <optional>

namespace quillet {

// Kind of a history entry, in declaration order; the stored form is the bare name.
enum class ClipboardItemType { Files, Image, Link, Text };

// Every kind, in declaration order.
inline constexpr ClipboardItemType kClipboardItemTypes[] = {
    ClipboardItemType::Files, ClipboardItemType::Image, ClipboardItemType::Link,
    ClipboardItemType::Text};

QString clipboardItemTypeName(ClipboardItemType type);
std::optional<ClipboardItemType> clipboardItemTypeFromName(QStringView name);

} // namespace quillet
