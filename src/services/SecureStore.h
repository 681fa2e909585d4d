#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quillet {

// The secure credential store: secrets by key. Failures are QuilletErrors of kind Storage.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    // Nothing when no value is stored under the key.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;
};

} // namespace quillet
