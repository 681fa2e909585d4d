/*
 * Maps each SyncStatus to two strings through switches. One is a label translated under the
 * "quillet::SyncStatus" context, for the user. The other is a fixed, untranslated name, for logs.
 */
#include "models/SyncStatus.h"

#include <QCoreApplication>

namespace quillet {

QString syncStatusLabel(SyncStatus status) {
    switch (status) {
    case SyncStatus::Connecting:
        return QCoreApplication::translate("quillet::SyncStatus", "Connecting…");
    case SyncStatus::Synced:
        return QCoreApplication::translate("quillet::SyncStatus", "Synced");
    case SyncStatus::Error:
        return QCoreApplication::translate("quillet::SyncStatus", "Error");
    case SyncStatus::Paused:
        return QCoreApplication::translate("quillet::SyncStatus", "Paused");
    case SyncStatus::Disconnected:
        // Disconnected breaks out to the shared return after the switch. Without a default, a
        // value outside the listed cases also gets "Disconnected", and the compiler can warn about
        // an enumerator left unhandled.
        break;
    }
    return QCoreApplication::translate("quillet::SyncStatus", "Disconnected");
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
        // Log names are not translated, so a log reads the same in every language.
        break;
    }
    return QStringLiteral("SyncStatus.disconnected");
}

} // namespace quillet
