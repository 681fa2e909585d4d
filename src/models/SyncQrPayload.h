#pragma once

#include "models/SyncBackendType.h"

#include <QString>

#include <optional>

namespace quillet {

// The backend configuration a pairing code carries.
struct SyncQrPayload {
    SyncBackendType backend = SyncBackendType::None;
    QString url;
    QString anonKey;

    // The hosted backend, a URL with a scheme and a host, and a key that is not blank.
    bool isValid() const;
    // "quillet-sync/1/" and the URL-safe base64 of the compact JSON object.
    QString encode() const;
    // The payload of a scanned text (the prefixed form, or the older plain JSON form), when it is
    // valid. Never throws.
    static std::optional<SyncQrPayload> tryDecode(const QString& text);

    bool operator==(const SyncQrPayload& other) const = default;
};

} // namespace quillet
