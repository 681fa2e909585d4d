#include "models/SyncClipPayload.h"

#include "core/JsonEscape.h"
#include "core/JsonFieldReader.h"
#include "core/QuilletError.h"

#include <nlohmann/json.hpp>

namespace quillet {

std::string SyncClipPayload::toJsonText() const {
    std::string out = "{";
    const std::pair<const char*, const std::optional<QString>*> fields[] = {
        {"text", &text},       {"url", &url},           {"imageUrl", &imageUrl},
        {"preview", &preview}, {"metadata", &metadata}, {"html", &html}};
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

namespace {

SyncClipPayload readPayload(const JsonFieldReader& in) {
    return SyncClipPayload{in.optionalString("text"),     in.optionalString("url"),
                           in.optionalString("imageUrl"), in.optionalString("preview"),
                           in.optionalString("metadata"), in.optionalString("html")};
}

} // namespace

SyncClipPayload SyncClipPayload::fromJson(const nlohmann::ordered_json& json) {
    return readPayload(JsonFieldReader(json));
}

SyncClipPayload SyncClipPayload::fromJsonText(std::string_view text) {
    try {
        return fromJson(nlohmann::ordered_json::parse(text));
    } catch (const nlohmann::json::exception&) {
        throw QuilletError(QuilletError::Kind::Format,
                           QStringLiteral("Decrypted payload is not valid JSON"));
    }
}

} // namespace quillet
