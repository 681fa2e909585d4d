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

    // The record's kind read back as an entry kind: "link", "image", anything else text.
    ClipboardItemType itemType() const;
    // Keys in order; both times in UTC; "blobPath" only when present.
    nlohmann::ordered_json toJson() const;

    bool operator==(const SyncRecord& other) const = default;
};

} // namespace quillet
