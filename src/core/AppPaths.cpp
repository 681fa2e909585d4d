#include "core/AppPaths.h"

#include <QStandardPaths>

namespace quillet {

QString AppPaths::dataDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/quillet");
}

QString AppPaths::settingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quillet/quillet.conf");
}

QString AppPaths::legacyPreferencesDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quillet/preferences");
}

QString AppPaths::imageFolder() {
    return dataDir() + QStringLiteral("/clipboard_images");
}

QString AppPaths::historyDatabase() {
    return dataDir() + QStringLiteral("/history.sqlite3");
}

QString AppPaths::runtimeDir() {
    // Qt checks that the folder belongs to this user and is private, and makes one under /tmp
    // when XDG_RUNTIME_DIR is not set.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

} // namespace quillet
