#include "core/PlatformLabels.h"

namespace quillet {

QString PlatformLabels::platformCode() {
    return QStringLiteral("linux");
}
QString PlatformLabels::commandWord() {
    return QStringLiteral("Super");
}
QString PlatformLabels::optionWord() {
    return QStringLiteral("Alt");
}
QString PlatformLabels::commandKeyLabel() {
    return QStringLiteral("Super");
}
QString PlatformLabels::optionKeyLabel() {
    return QStringLiteral("Alt");
}
QString PlatformLabels::fingerprintLabel() {
    return QStringLiteral("Fingerprint");
}
QString PlatformLabels::faceLabel() {
    return QStringLiteral("Face");
}
QString PlatformLabels::genericBiometricLabel() {
    return QStringLiteral("Biometrics");
}

} // namespace quillet
