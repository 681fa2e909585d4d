#include "models/SyncClipPayload.h"

#include "core/JsonEscape.h"
#include "core/JsonFieldReader.h"

#include <nlohmann/json.hpp>

namespace quillet {

std::string SyncClipPayload::toJsonText() const {
    std::string out = "{";
    const std::pair<const char*, const std::optional<QString>*> fields[] = {
        {"text", &text},
        {"url", &url},
        {"imageUrl", &imageUrl},
        {"preview", &preview},
        {"metadata", &metadata}};
    for (const auto& [key, value] : fields) {
        if (!*value)
            continue;
        if (out.size() > 1)
            out.push_back(',');
        out.push_back('"');
        out.append(key);
        out.append("\":");
        appendJsonString(out, **value);
    }
    out.push_back('}');
    return out;
}

nlohmann::ordered_json SyncClipPayload::toJson() const {
    return nlohmann::ordered_json::parse(toJsonText());
}

SyncClipPayload SyncClipPayload::fromJson(const nlohmann::ordered_json& json) {
    const JsonFieldReader in(json);
    return SyncClipPayload{in.optionalString("text"), in.optionalString("url"),
                           in.optionalString("imageUrl"), in.optionalString("preview"),
                           in.optionalString("metadata")};
}

} // namespace quillet
