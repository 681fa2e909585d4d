#pragma once

#include "sync/SyncRecordFlow.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <functional>

namespace quillet {

// Strengthens an account's records: every record of format 1 that the session's passphrase key
// reads is encrypted again under its format-2 key (its image first, then its payload), each only
// while no newer version replaced it. Records stay readable at every step, so a pass may stop
// anywhere (a device that dies, a sign-out) and any device's next pass takes up what is left.
class WorkspaceMigration final : public QObject {
    Q_OBJECT
public:
    // Records strengthened at once.
    static constexpr int kInFlight = 8;

    using QObject::QObject;

    // One pass over the account's records; true when it went through (what is left in format 1
    // then is no record this passphrase reads), false when `stale` said to stop. Failures of the
    // service are raised.
    QCoro::Task<bool> run(SyncSession session, std::function<bool()> stale);

    // The running or last pass: records of format 1 done so far, and found.
    qsizetype done() const { return m_done; }
    qsizetype total() const { return m_total; }

Q_SIGNALS:
    void progressed();

private:
    QCoro::Task<> strengthen(SyncRecord record, SyncSession session);

    qsizetype m_done = 0;
    qsizetype m_total = 0;
};

} // namespace quillet
