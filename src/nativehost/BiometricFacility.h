#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <vector>

namespace quillet {

// The platform's biometric prompt. Any call may throw; the service above turns errors into
// "unavailable" or "not authenticated".
class BiometricFacility {
public:
    enum class Kind { Face, Fingerprint, Iris, Weak, Strong };
    struct PromptOptions {
        bool biometricOnly = true;    // no fallback to the account password
        bool useErrorDialogs = false; // the platform shows no error dialogs of its own
        bool stickyAuth = true;       // the attempt survives losing focus
    };

    virtual ~BiometricFacility() = default;
    virtual QCoro::Task<bool> canCheckBiometrics() = 0;
    virtual QCoro::Task<bool> isDeviceSupported() = 0;
    virtual QCoro::Task<std::vector<Kind>> enrolledBiometrics() = 0;
    virtual QCoro::Task<bool> authenticate(QString reason, PromptOptions options) = 0;
};

} // namespace quillet
