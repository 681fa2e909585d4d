/*
 * Keeps preferences in an ordered map by key. A read returns nothing for an absent key and throws
 * when failReads is set. A write or removal throws on failWrites before anything changes.
 */
#include "FakePreferencesStore.h"

#include "core/QuilletError.h"

namespace quillet::testing {

std::optional<PreferencesStore::Value> FakePreferencesStore::value(const QString& key) const {
    if (failReads)
        throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("read failed"));
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

QCoro::Task<> FakePreferencesStore::setValue(const QString& key, Value value) {
    if (failWrites)
        throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("write failed"));
    // Removals are logged here too, so writtenKeys holds every successful write or removal in call
    // order, repeats included.
    writtenKeys << key;
    m_values[key] = std::move(value);
    co_return;
}

QCoro::Task<> FakePreferencesStore::remove(const QString& key) {
    if (failWrites)
        throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("write failed"));
    writtenKeys << key;
    m_values.erase(key);
    co_return;
}

void FakePreferencesStore::seedStrings(const QString& key, const QStringList& strings) {
    seed(key, StoredStringList::fromStrings(strings));
}

} // namespace quillet::testing
