#pragma once

#include "core/PlatformLabels.h"

#include <QString>

namespace quillet {

// Whether the biometric prompt can be used, and the name of the biometric kind to show.
struct BiometricAvailability {
    bool isAvailable = false;
    QString label = PlatformLabels::genericBiometricLabel();
    bool hasEnrolledBiometrics = false;

    static BiometricAvailability unavailable() { return {}; }
    bool operator==(const BiometricAvailability& other) const = default;
};

} // namespace quillet
