/*
 * A keyring in memory whose reads and writes can first wait on a timer, letting other work run
 * meanwhile. After the wait they can fail on the failure flags.
 */
#include "FakeSecureStore.h"

#include "core/QuilletError.h"

#include <QCoro/QCoroTimer>

#include <chrono>

namespace quillet::testing {

QCoro::Task<std::optional<QString>> FakeSecureStore::read(QString key) {
    if (readDelayMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(readDelayMs));
    if (failReads)
        throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("keyring locked"));
    const auto it = values.find(key);
    co_return it == values.end() ? std::nullopt : std::optional<QString>(it->second);
}

QCoro::Task<> FakeSecureStore::write(QString key, QString value) {
    // beforeWrite runs before the delay and before the failure check, so it also sees writes that
    // go on to fail.
    if (beforeWrite)
        beforeWrite(key);
    if (writeDelayMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(writeDelayMs));
    if (failWrites)
        throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("keyring locked"));
    values[key] = value;
    co_return;
}

QCoro::Task<> FakeSecureStore::remove(QString key) {
    // Removal neither waits nor runs beforeWrite.
    if (failWrites)
        throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("keyring locked"));
    values.erase(key);
    co_return;
}

} // namespace quillet::testing
