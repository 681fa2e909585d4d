/*
 * Maps a stored record's type string to an entry kind and writes the record as an ordered JSON
 * object whose keys always come in the same order.
 */
#include "models/SyncRecord.h"

#include <nlohmann/json.hpp>

namespace quillet {

ClipboardItemType SyncRecord::itemType() const {
    // The comparison is exact and case-sensitive: "Link" or an empty type falls through to Text.
    if (type == QLatin1String("link"))
        return ClipboardItemType::Link;
    if (type == QLatin1String("image"))
        return ClipboardItemType::Image;
    if (type == QLatin1String("files"))
        return ClipboardItemType::Files;
    return ClipboardItemType::Text;
}

nlohmann::ordered_json SyncRecord::toJson() const {
    nlohmann::ordered_json json;
    json["id"] = id.toStdString();
    json["originDeviceId"] = originDeviceId.toStdString();
    // Times are converted to UTC before formatting, so the same instant always serializes to the
    // same string whatever its stored zone.
    json["createdAt"] = createdAt.toUtc().toIsoUtf8();
    json["updatedAt"] = updatedAt.toUtc().toIsoUtf8();
    json["type"] = type.toStdString();
    json["ciphertext"] = ciphertext.toStdString();
    if (blobPath)
        json["blobPath"] = blobPath->toStdString();
    auto meta = nlohmann::ordered_json::object();
    // Keys keep publicMeta's order; an empty map still writes "publicMeta": {} rather than
    // omitting the key.
    for (const auto& [key, value] : publicMeta)
        meta[key.toStdString()] = value.toStdString();
    json["publicMeta"] = std::move(meta);
    if (erasedAt)
        json["erasedAt"] = erasedAt->toUtc().toIsoUtf8();
    return json;
}

} // namespace quillet
