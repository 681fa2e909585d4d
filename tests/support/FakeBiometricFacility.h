/*
 * Stands in for the host's biometric facility. Each query answers from a public field the test
 * sets. authenticate also records the reason and options it was given and runs whilePrompting
 * before it answers. Setting fail makes every call throw a service error instead.
 */
#pragma once

#include "core/QuilletError.h"
#include "nativehost/BiometricFacility.h"

#include <functional>

namespace quillet::testing {

class FakeBiometricFacility final : public BiometricFacility {
public:
    QCoro::Task<bool> canCheckBiometrics() override { co_return check(canCheck); }
    QCoro::Task<bool> isDeviceSupported() override { co_return check(supported); }
    QCoro::Task<std::vector<Kind>> enrolledBiometrics() override {
        // The answer is ignored here; the call exists so that fail makes this query throw too.
        check(true);
        co_return enrolled;
    }
    QCoro::Task<bool> authenticate(QString reason, PromptOptions options) override {
        lastReason = reason;
        lastOptions = options;
        if (whilePrompting)
            whilePrompting();
        co_return check(userAccepts);
    }

    bool canCheck = true;
    bool supported = true;
    std::vector<Kind> enrolled;
    bool userAccepts = true;
    bool fail = false;
    QString lastReason;
    PromptOptions lastOptions;
    // Runs while the prompt is up, before the answer.
    std::function<void()> whilePrompting;

private:
    bool check(bool answer) const {
        if (fail)
            throw QuilletError(QuilletError::Kind::Service, QStringLiteral("facility error"));
        return answer;
    }
};

} // namespace quillet::testing
