/*
 * Returns fixed words for the platform code and the modifier keys. The biometric kinds are
 * translated texts in the quillet::PlatformLabels context.
 */
#include "core/PlatformLabels.h"

#include <QCoreApplication>

namespace quillet {

// This code is stored with device records, so changing it changes what is saved.
QString PlatformLabels::platformCode() {
    return QStringLiteral("linux");
}
QString PlatformLabels::commandWord() {
    return QStringLiteral("Super");
}
QString PlatformLabels::optionWord() {
    return QStringLiteral("Alt");
}
// These key labels are the same as the modifier words on this platform.
QString PlatformLabels::commandKeyLabel() {
    return QStringLiteral("Super");
}
QString PlatformLabels::optionKeyLabel() {
    return QStringLiteral("Alt");
}
QString PlatformLabels::fingerprintLabel() {
    return QCoreApplication::translate("quillet::PlatformLabels", "Fingerprint");
}
QString PlatformLabels::faceLabel() {
    return QCoreApplication::translate("quillet::PlatformLabels", "Face");
}
QString PlatformLabels::genericBiometricLabel() {
    return QCoreApplication::translate("quillet::PlatformLabels", "Biometrics");
}

} // namespace quillet
