#pragma once

#include <QString>

namespace quillet {

// The sync engine's connection state.
enum class SyncStatus { Disconnected, Connecting, Synced, Error };

// "Disconnected", "Connecting…", "Synced", "Error".
QString syncStatusLabel(SyncStatus status);
// "SyncStatus." followed by the value name, for logs.
QString syncStatusText(SyncStatus status);

} // namespace quillet
