#pragma once

#include "services/SecureStore.h"

#include <functional>
#include <map>

namespace quillet::testing {

class FakeSecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    std::map<QString, QString> values;
    bool failReads = false;
    bool failWrites = false;
    // Runs at the start of every write, before the value is stored.
    std::function<void(const QString& key)> beforeWrite;
    // A write that waits this long first, as a keyring asking for its password does.
    int writeDelayMs = 0;
    // A read that waits this long first, as a keyring opening its session does.
    int readDelayMs = 0;
};

} // namespace quillet::testing
