#pragma once

#include "services/SecureStore.h"

namespace quillet {

// Secrets in the desktop's Secret Service, through QtKeychain. There is no fallback to a
// plain file: without a keyring every call fails.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("dev.quillet"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString m_service;
};

} // namespace quillet
