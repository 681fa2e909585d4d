#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// The secret content of a synced entry; it travels only encrypted.
struct SyncClipPayload {
    std::optional<QString> text;
    std::optional<QString> url;
    std::optional<QString> imageUrl;
    std::optional<QString> preview;
    std::optional<QString> metadata;
    // The formatted form of a text; a reader that predates it skips the key.
    std::optional<QString> html;
    // The names of copied files (a file's path means nothing on another device): a JSON array,
    // which a reader that predates it skips, reading `text` (the names, one a line) instead.
    std::optional<QStringList> fileNames;

    // Only present fields, keys in the order above; compact text for encryption.
    nlohmann::ordered_json toJson() const;
    std::string toJsonText() const;
    // Missing or null keys are absent; a present value that is not a string rejects the whole
    // payload (a QuilletError of kind Format), as does a `fileNames` that is not an array of
    // strings.
    static SyncClipPayload fromJson(const nlohmann::ordered_json& json);
    // The same from JSON text; text that is not JSON is a format error too.
    static SyncClipPayload fromJsonText(std::string_view text);

    bool operator==(const SyncClipPayload& other) const = default;
};

} // namespace quillet
