#pragma once

#include "services/SecureStore.h"

namespace quillet {

// Secrets in the desktop's Secret Service, through QtKeychain. There is no fallback to a
// plain file: without a keyring every call fails.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("dev.quillet"));

    QCoro::Task<std::optional<QString>> read(const QString& key) override;
    QCoro::Task<> write(const QString& key, const QString& value) override;
    QCoro::Task<> remove(const QString& key) override;

private:
    QString m_service;
};

} // namespace quillet
