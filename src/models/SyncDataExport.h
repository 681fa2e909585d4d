#pragma once

#include "core/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace quillet {

// Everything the backend holds for the account, decrypted, ready to be written as an archive.
struct SyncDataExport {
    DateTime exportedAt;
    std::optional<QString> userEmail;
    std::vector<nlohmann::ordered_json> clips;
    std::vector<std::pair<QString, QByteArray>> images; // clip id → bytes, in insertion order
    QStringList failedClipIds;

    // "version", "exportedAt", "userEmail" (when known), "clipCount", "clips", and
    // "failedClipIds" (only when not empty), in this order.
    nlohmann::ordered_json toManifestJson() const;
    // The manifest indented with two spaces per level.
    std::string toManifestJsonString() const;
};

} // namespace quillet
