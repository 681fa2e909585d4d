#include "models/SyncStatus.h"

namespace quillet {

QString syncStatusLabel(SyncStatus status) {
    switch (status) {
    case SyncStatus::Connecting:
        return QStringLiteral("Connecting\u2026");
    case SyncStatus::Synced:
        return QStringLiteral("Synced");
    case SyncStatus::Error:
        return QStringLiteral("Error");
    case SyncStatus::Paused:
        return QStringLiteral("Paused");
    case SyncStatus::Disconnected:
        break;
    }
    return QStringLiteral("Disconnected");
}

QString syncStatusText(SyncStatus status) {
    switch (status) {
    case SyncStatus::Connecting:
        return QStringLiteral("SyncStatus.connecting");
    case SyncStatus::Synced:
        return QStringLiteral("SyncStatus.synced");
    case SyncStatus::Error:
        return QStringLiteral("SyncStatus.error");
    case SyncStatus::Paused:
        return QStringLiteral("SyncStatus.paused");
    case SyncStatus::Disconnected:
        break;
    }
    return QStringLiteral("SyncStatus.disconnected");
}

} // namespace quillet
