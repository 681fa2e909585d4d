#pragma once

#include "services/SecureStore.h"

#include <map>

namespace quillet::testing {

class FakeSecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(const QString& key) override;
    QCoro::Task<> write(const QString& key, const QString& value) override;
    QCoro::Task<> remove(const QString& key) override;

    std::map<QString, QString> values;
    bool failReads = false;
    bool failWrites = false;
};

} // namespace quillet::testing
