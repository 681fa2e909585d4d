#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quillet {

class SecureStore;

// Keeps the sync passphrase in the secure credential store, so the key can be derived again at
// the next start. There is deliberately no delete: a change overwrites it.
class PassphraseStorage final {
public:
    static constexpr const char* kKey = "sync_encryption_passphrase";

    explicit PassphraseStorage(SecureStore& store);

    QCoro::Task<std::optional<QString>> readPassphrase();
    QCoro::Task<> savePassphrase(QString passphrase);
    // A value is stored and it is not empty.
    QCoro::Task<bool> hasPassphrase();

private:
    SecureStore& m_store;
};

} // namespace quillet
