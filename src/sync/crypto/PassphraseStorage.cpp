/*
 * A thin layer over SecureStore that reads and writes the passphrase under the one fixed key kKey;
 * the store is held by reference and must outlive this object.
 */
#include "sync/crypto/PassphraseStorage.h"

#include "services/SecureStore.h"

namespace quillet {

PassphraseStorage::PassphraseStorage(SecureStore& store)
    : m_store(store) {
}

QCoro::Task<std::optional<QString>> PassphraseStorage::readPassphrase() {
    return m_store.read(QString::fromLatin1(kKey));
}

QCoro::Task<> PassphraseStorage::savePassphrase(QString passphrase) {
    return m_store.write(QString::fromLatin1(kKey), passphrase);
}

QCoro::Task<bool> PassphraseStorage::hasPassphrase() {
    // An empty stored string counts the same as nothing stored.
    const std::optional<QString> stored = co_await readPassphrase();
    co_return stored && !stored->isEmpty();
}

} // namespace quillet
