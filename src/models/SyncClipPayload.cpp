/*
 * Writes the content of a synced entry as compact JSON text for encryption and reads it back,
 * turning malformed input into a QuilletError of kind Format. toJson reuses the text writer, so
 * both outputs share key order and escaping.
 */
#include "models/SyncClipPayload.h"

#include "core/JsonEscape.h"
#include "core/JsonFieldReader.h"
#include "core/QuilletError.h"

#include <nlohmann/json.hpp>

namespace quillet {

std::string SyncClipPayload::toJsonText() const {
    std::string out = "{";
    // The pairs fix the key order in one place; absent values are skipped.
    const std::pair<const char*, const std::optional<QString>*> fields[] = {
        {"text", &text},       {"url", &url},           {"imageUrl", &imageUrl},
        {"preview", &preview}, {"metadata", &metadata}, {"html", &html}};
    for (const auto& [key, value] : fields) {
        if (!*value)
            continue;
        // Anything beyond the opening brace means a field is already written and needs a comma
        // first; a payload with no fields yields "{}".
        if (out.size() > 1)
            out.push_back(',');
        out.push_back('"');
        out.append(key);
        out.append("\":");
        appendJsonString(out, **value);
    }
    if (fileNames) {
        // fileNames always comes last, and an empty list is still written, as [].
        out.append(out.size() > 1 ? ",\"fileNames\":[" : "\"fileNames\":[");
        for (qsizetype i = 0; i < fileNames->size(); ++i) {
            if (i > 0)
                out.push_back(',');
            appendJsonString(out, fileNames->at(i));
        }
        out.push_back(']');
    }
    out.push_back('}');
    return out;
}

nlohmann::ordered_json SyncClipPayload::toJson() const {
    // Parsing the written text back gives an ordered_json with the same keys in the same order.
    return nlohmann::ordered_json::parse(toJsonText());
}

namespace {

std::optional<QStringList> fileNamesOf(const nlohmann::ordered_json& json) {
    const auto member = json.find("fileNames");
    // Absent or null means no list, unlike an empty array, which gives an empty list.
    if (member == json.end() || member->is_null())
        return std::nullopt;
    const auto wrong = [] {
        return QuilletError(QuilletError::Kind::Format,
                            QStringLiteral("Expected \"fileNames\" to be a list of strings"));
    };
    if (!member->is_array())
        throw wrong();
    QStringList names;
    names.reserve(qsizetype(member->size()));
    for (const auto& name : *member) {
        if (!name.is_string())
            throw wrong();
        names.append(QString::fromStdString(name.get<std::string>()));
    }
    return names;
}

// The string fields go through the JsonFieldReader; fileNames is read from the raw JSON because it
// is a list.
SyncClipPayload readPayload(const JsonFieldReader& in, const nlohmann::ordered_json& json) {
    return SyncClipPayload{in.optionalString("text"),
                           in.optionalString("url"),
                           in.optionalString("imageUrl"),
                           in.optionalString("preview"),
                           in.optionalString("metadata"),
                           in.optionalString("html"),
                           fileNamesOf(json)};
}

} // namespace

SyncClipPayload SyncClipPayload::fromJson(const nlohmann::ordered_json& json) {
    const JsonFieldReader in(json);
    return readPayload(in, json);
}

SyncClipPayload SyncClipPayload::fromJsonText(std::string_view text) {
    // Only nlohmann exceptions are caught, from parsing or from reading the fields; a QuilletError
    // from fileNamesOf passes through unchanged.
    try {
        return fromJson(nlohmann::ordered_json::parse(text));
    } catch (const nlohmann::json::exception&) {
        throw QuilletError(QuilletError::Kind::Format,
                           QStringLiteral("Decrypted payload is not valid JSON"));
    }
}

} // namespace quillet
