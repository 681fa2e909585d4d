#pragma once

#include "services/PreferencesStore.h"

#include <QStringList>

#include <map>

namespace quillet::testing {

// Preferences in memory. Tests can make every write fail, and see what was written.
class FakePreferencesStore final : public PreferencesStore {
public:
    std::optional<Value> value(const QString& key) const override;
    QCoro::Task<> setValue(const QString& key, Value value) override;
    QCoro::Task<> remove(const QString& key) override;

    // Sets a value without counting it as a write.
    void seed(const QString& key, Value value) { m_values[key] = std::move(value); }
    void seedStrings(const QString& key, const QStringList& strings);

    bool failWrites = false;
    bool failReads = false;
    QStringList writtenKeys;

private:
    std::map<QString, Value> m_values;
};

} // namespace quillet::testing
