#include "core/AppIdentity.h"

namespace quillet {

// The build defines QUILLET_APP_ID, the id the installed files are named after.
QString AppIdentity::applicationId() {
    return QStringLiteral(QUILLET_APP_ID);
}

QString AppIdentity::trayIconName() {
    return QStringLiteral(QUILLET_APP_ID "-symbolic");
}

} // namespace quillet
