#pragma once

#include "core/DateTime.h"
#include "models/ClipboardItem.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quillet {

// One history entry as a backend stores it: routing fields and public metadata in the clear,
// everything else in `ciphertext`.
struct SyncRecord {
    QString id;
    QString originDeviceId;
    DateTime createdAt;
    DateTime updatedAt;
    QString type;
    QString ciphertext;
    std::optional<QString> blobPath;
    OrderedStringMap publicMeta;
    // Set on a tombstone: the entry was erased then, on some device. A tombstone has no content
    // (empty ciphertext, no blob, no metadata) and stays erased.
    std::optional<DateTime> erasedAt;

    bool isErased() const { return erasedAt.has_value(); }
    // The record's kind read back as an entry kind: "link", "image", "files", anything else
    // text.
    ClipboardItemType itemType() const;
    // Keys in order; the times in UTC; "blobPath" and "erasedAt" only when present.
    nlohmann::ordered_json toJson() const;

    bool operator==(const SyncRecord& other) const = default;
};

} // namespace quillet
