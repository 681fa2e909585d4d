#pragma once

#include <QtGlobal>

#include <optional>
#include <string_view>

namespace quillet {

// An entry as the history database keeps it, one column per field: texts as UTF-8 views into
// the row being read (valid while it is), times as microseconds since the epoch with their zone.
struct ClipboardItemColumns {
    std::string_view id;
    std::string_view type; // the type's stored name
    qint64 createdAt = 0;
    bool createdAtUtc = true;
    std::string_view sourceApp;
    std::optional<std::string_view> preview;
    std::optional<std::string_view> url;
    std::optional<std::string_view> text;
    std::optional<std::string_view> imageUrl;
    std::optional<std::string_view> metadata;
    std::optional<std::string_view> originDeviceId;
    std::optional<std::string_view> boardId;
    std::optional<std::string_view> html;
    std::optional<std::string_view> files;
    // "selection" for an entry kept from the primary selection; none for the clipboard.
    std::optional<std::string_view> origin;
    std::optional<qint64> updatedAt;
    bool updatedAtUtc = true;
};

} // namespace quillet
