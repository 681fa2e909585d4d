#pragma once

#include "core/DateTime.h"
#include "models/ClipboardItem.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// An entry the user removed here, while it may be held elsewhere through a sync service: what the
// record that erases it everywhere names (a tombstone), and none of its content.
struct SyncErasure {
    QString id;
    QString type; // the entry kind's name
    QString originDeviceId;
    DateTime createdAt;
    DateTime erasedAt;
    // Captured on another device (so it came through a service); an entry of this one is kept
    // only when a service acknowledged it.
    bool fromOtherDevice = false;
};

// The rows one change of the history touches, written as one durable transaction.
struct HistoryChanges {
    bool removeAll = false; // applied first
    QStringList removals;
    // Entries to store, oldest first: an id not stored yet goes in front of the list (so the last
    // new one ends up first); a stored one is replaced where it stands.
    std::vector<ClipboardItem> upserts;
    // Records, in the same transaction, that the list of an earlier version was imported.
    bool markLegacyImported = false;
    // Entries of an earlier version's list, newest first, applied before everything else: they
    // go below every stored row, and an id stored already keeps its row as it is.
    std::vector<ClipboardItem> imports;
    // The removals (or, with removeAll, the entries) that the user made, kept as erasures in the
    // same transaction, before the rows and their marks go.
    std::vector<SyncErasure> erasures;
    // Entries captured on another device that the user changed here (pinned, unpinned): kept as
    // changes a service has to receive, in the same transaction.
    QStringList syncChanges;
};

// What a sync service acknowledged of one entry: the version it holds (a digest of what was
// sent) and the record's update time. An empty version means "not acknowledged".
struct SyncMark {
    QString id;
    QByteArray version;
    qint64 pushedAtMicros = 0;
};

// The store of the history list: one row per entry, newest first, a change durable when its
// task completes. Failures are QuilletErrors of kind Storage.
class HistoryStore {
public:
    virtual ~HistoryStore() = default;

    // Hands every stored entry to `visit`, newest first; answers how many stored rows could not
    // be read as entries (they are skipped).
    qint64 readAll(const std::function<void(ClipboardItem item)>& visit) {
        return readParts(1, [&visit](int, ClipboardItem item) { visit(std::move(item)); });
    }
    // Reads the list in `parts` consecutive runs, part 0 the newest, possibly several at once on
    // other threads: each part is read whole by one thread, newest first, so `visit(part, item)`
    // may run at the same time for different parts but never for the same one. Answers how many
    // rows could not be read as entries.
    virtual qint64 readParts(int parts,
                             const std::function<void(int part, ClipboardItem item)>& visit) = 0;
    // Hands the newest `count` entries that can be read to `visit`, newest first: what a window
    // shows while the rest is read.
    virtual void readNewest(int count, const std::function<void(ClipboardItem item)>& visit) = 0;
    virtual bool legacyImported() const = 0;
    // Opens a store that could not be opened before; true when it is open.
    virtual bool reopen() { return true; }
    virtual QCoro::Task<> apply(HistoryChanges changes) = 0;

    // The marks a sync target (one service, project and account) acknowledged, by entry id. An
    // entry's marks go when the entry is removed.
    virtual QHash<QString, SyncMark> readSyncMarks(const QString& target) = 0;
    // Stores the marks for the target, each replacing the one of the same id, durably when the
    // task completes.
    virtual QCoro::Task<> writeSyncMarks(QString target, std::vector<SyncMark> marks) = 0;

    // The erasures not yet acknowledged by a service, oldest first.
    virtual QList<SyncErasure> readSyncErasures() = 0;
    // Keeps more erasures (of entries being pushed when they were removed), durably.
    virtual QCoro::Task<> addSyncErasures(std::vector<SyncErasure> erasures) = 0;
    // A service erased these: they go.
    virtual QCoro::Task<> forgetSyncErasures(QStringList ids) = 0;
    // When this device last read the whole list of records of a target, in microseconds since
    // the epoch; none before the first time.
    virtual std::optional<qint64> readSyncInStep(const QString& target) = 0;
    virtual QCoro::Task<> writeSyncInStep(QString target, qint64 micros) = 0;

    // The entries of other devices changed here that no service acknowledged yet. A change goes
    // with its entry.
    virtual QStringList readSyncChanges() = 0;
    // A service holds these changes (or newer ones): they go.
    virtual QCoro::Task<> forgetSyncChanges(QStringList ids) = 0;
};

} // namespace quillet
