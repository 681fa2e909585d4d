/*
 * Builds the manifest of the export archive from the gathered clips and failed ids; the image
 * bytes are not part of it.
 */
#include "models/SyncDataExport.h"

namespace quillet {

nlohmann::ordered_json SyncDataExport::toManifestJson() const {
    nlohmann::ordered_json json;
    json["version"] = 1;
    // The time is converted to UTC before it is formatted.
    json["exportedAt"] = exportedAt.toUtc().toIsoUtf8();
    if (userEmail)
        json["userEmail"] = userEmail->toStdString();
    // clipCount comes from the same vector that is written under "clips", so the two always agree.
    json["clipCount"] = clips.size();
    json["clips"] = nlohmann::ordered_json::array();
    for (const auto& clip : clips)
        json["clips"].push_back(clip);
    if (!failedClipIds.isEmpty()) {
        auto failed = nlohmann::ordered_json::array();
        for (const QString& id : failedClipIds)
            failed.push_back(id.toStdString());
        json["failedClipIds"] = std::move(failed);
    }
    return json;
}

std::string SyncDataExport::toManifestJsonString() const {
    return toManifestJson().dump(2);
}

} // namespace quillet
