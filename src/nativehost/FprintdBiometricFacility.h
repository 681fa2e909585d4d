#pragma once

#include "nativehost/BiometricFacility.h"

#include <QDBusConnection>

namespace quillet {

// Fingerprints through fprintd on the system bus. Without fprintd, or without a reader, nothing
// can be checked.
class FprintdBiometricFacility final : public BiometricFacility {
public:
    explicit FprintdBiometricFacility(QDBusConnection bus = QDBusConnection::systemBus(),
                                      QString service = QStringLiteral("net.reactivated.Fprint"));

    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<bool> isDeviceSupported() override;
    QCoro::Task<std::vector<Kind>> enrolledBiometrics() override;
    QCoro::Task<bool> authenticate(QString reason, PromptOptions options) override;

private:
    // The default reader's object path; null when fprintd or a reader is missing.
    QCoro::Task<std::optional<QString>> defaultDevice();

    QDBusConnection m_bus;
    QString m_service;
};

} // namespace quillet
