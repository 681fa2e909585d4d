#pragma once

#include "services/StoredStringList.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <variant>

namespace quillet {

// The key-value preferences store: integers, booleans, strings and lists of strings.
// Reads are immediate; a write completes once it is durable. Failures are QuilletErrors of kind
// Storage; a typed read of a value of another type is a QuilletError of kind Format.
class PreferencesStore {
public:
    using Value = std::variant<qint64, bool, QString, StoredStringList>;

    virtual ~PreferencesStore() = default;

    virtual std::optional<Value> value(const QString& key) const = 0;
    virtual QCoro::Task<> setValue(const QString& key, Value value) = 0;
    virtual QCoro::Task<> remove(const QString& key) = 0;

    // Whether `key` can name a preference: ASCII letters, digits and "_", then also "." and "-",
    // at most 128 characters. Every store refuses other keys with an Argument error.
    static bool isPlainKey(QStringView key);

    bool contains(const QString& key) const { return value(key).has_value(); }
    std::optional<qint64> intValue(const QString& key) const { return typed<qint64>(key); }
    std::optional<bool> boolValue(const QString& key) const { return typed<bool>(key); }
    std::optional<QString> stringValue(const QString& key) const { return typed<QString>(key); }
    std::optional<StoredStringList> stringListValue(const QString& key) const {
        return typed<StoredStringList>(key);
    }

private:
    template <typename T> std::optional<T> typed(const QString& key) const {
        std::optional<Value> v = value(key);
        if (!v)
            return std::nullopt;
        if (T* held = std::get_if<T>(&*v))
            return std::move(*held);
        throwWrongType(key);
    }
    [[noreturn]] static void throwWrongType(const QString& key);
};

} // namespace quillet
