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
    case SyncStatus::Disconnected:
        break;
    }
    return QStringLiteral("SyncStatus.disconnected");
}

} // namespace quillet
