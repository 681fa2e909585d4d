#pragma once

#include <QString>

#include <variant>

namespace quillet {

// The hosted project's URL and public client key, as stored (untrimmed).
struct SupabaseSyncConfig {
    QString url;
    QString anonKey;

    // Both values are non-empty once surrounding white space is trimmed.
    bool isComplete() const { return !url.trimmed().isEmpty() && !anonKey.trimmed().isEmpty(); }
    bool operator==(const SupabaseSyncConfig& other) const = default;
};

// Configuration of the self-hosted backend; nothing reads it yet.
struct CustomSyncConfig {
    QString first;
    QString second;
    bool operator==(const CustomSyncConfig& other) const = default;
};

// The configuration handed to a backend.
using SyncBackendConfig = std::variant<SupabaseSyncConfig, CustomSyncConfig>;

} // namespace quillet
