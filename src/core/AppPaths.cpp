#include "core/AppPaths.h"

#include <QStandardPaths>

namespace quillet {

QString AppPaths::dataDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/quillet");
}

QString AppPaths::preferencesDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quillet/preferences");
}

QString AppPaths::imageFolder() {
    return dataDir() + QStringLiteral("/clipboard_images");
}

} // namespace quillet
