/*
 * Reports whether a biometric prompt can be shown, and shows it. Every std::exception from the
 * facility is logged at debug level and becomes an unavailable result or false.
 */
#include "services/BiometricAuthService.h"

#include "core/PlatformLabels.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace quillet {

BiometricAuthService::BiometricAuthService(BiometricFacility& facility)
    : m_facility(facility) {
}

QString BiometricAuthService::biometricLabel(const std::vector<BiometricFacility::Kind>& kinds) {
    // The label follows the first kind present in a fixed order: face, then fingerprint, else
    // generic. For example, {Fingerprint, Face} gives the face label, and an empty list gives the
    // generic one.
    const auto holds = [&kinds](BiometricFacility::Kind kind) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    if (holds(BiometricFacility::Kind::Face))
        return PlatformLabels::faceLabel();
    if (holds(BiometricFacility::Kind::Fingerprint))
        return PlatformLabels::fingerprintLabel();
    return PlatformLabels::genericBiometricLabel();
}

QCoro::Task<BiometricAvailability> BiometricAuthService::checkAvailability() {
    try {
        const bool canCheck = co_await m_facility.canCheckBiometrics();
        const bool supported = co_await m_facility.isDeviceSupported();
        // Either check passing is enough to go on; only both false counts as unavailable.
        if (!canCheck && !supported)
            co_return BiometricAvailability::unavailable();
        const auto kinds = co_await m_facility.enrolledBiometrics();
        // With nothing enrolled, the result carries false and the generic label.
        const bool enrolled = !kinds.empty();
        co_return BiometricAvailability{enrolled, biometricLabel(kinds), enrolled};
    } catch (const std::exception& e) {
        qDebug().noquote() << "Biometric check failed:" << e.what();
        co_return BiometricAvailability::unavailable();
    }
}

QCoro::Task<bool> BiometricAuthService::authenticate(QString reason) {
    try {
        auto prompt =
            m_facility.authenticate(std::move(reason), BiometricFacility::PromptOptions{});
        // The await is inside the try, so exceptions raised while the prompt runs are caught below
        // as well.
        co_return co_await prompt;
    } catch (const std::exception& e) {
        qDebug().noquote() << "Biometric prompt failed:" << e.what();
        co_return false;
    }
}

} // namespace quillet
