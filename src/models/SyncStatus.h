#pragma once

#include <QString>

namespace quillet {

// The sync engine's connection state. Paused: the hosted project answers that it is paused (or
// restricted) until its owner restores it; the login stays and sync resumes by itself.
enum class SyncStatus { Disconnected, Connecting, Synced, Error, Paused };

// "Disconnected", "Connecting…", "Synced", "Error", "Paused".
QString syncStatusLabel(SyncStatus status);
// "SyncStatus." followed by the value name, for logs.
QString syncStatusText(SyncStatus status);

} // namespace quillet
