/*
 * Maps each kind to the bare name it is stored under and back again; the reverse lookup tries
 * every kind's name in turn, so the two functions stay in step.
 */
#include "models/ClipboardItemType.h"

namespace quillet {

QString clipboardItemTypeName(ClipboardItemType type) {
    switch (type) {
    case ClipboardItemType::Files:
        return QStringLiteral("files");
    case ClipboardItemType::Image:
        return QStringLiteral("image");
    case ClipboardItemType::Link:
        return QStringLiteral("link");
    case ClipboardItemType::Text:
        // Text leaves the switch for the shared return below, so a value outside the enum also
        // gets "text".
        break;
    }
    return QStringLiteral("text");
}

std::optional<ClipboardItemType> clipboardItemTypeFromName(QStringView name) {
    for (auto type : kClipboardItemTypes) {
        // The comparison is exact and case-sensitive: "Text" or " text" gives nullopt.
        if (name == clipboardItemTypeName(type))
            return type;
    }
    return std::nullopt;
}

} // namespace quillet
