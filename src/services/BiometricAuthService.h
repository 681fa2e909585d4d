#pragma once

#include "core/InstalledInstance.h"
#include "models/BiometricAvailability.h"
#include "nativehost/BiometricFacility.h"

#include <vector>

namespace quillet {

// Whether the biometric prompt can be used, and running it. Never fails: errors become
// "unavailable" or "not authenticated".
class BiometricAuthService final : public InstalledInstance<BiometricAuthService> {
public:
    explicit BiometricAuthService(BiometricFacility& facility);

    QCoro::Task<BiometricAvailability> checkAvailability();
    QCoro::Task<bool> authenticate(QString reason);
    static QString biometricLabel(const std::vector<BiometricFacility::Kind>& kinds);

private:
    BiometricFacility& m_facility;
};

} // namespace quillet
