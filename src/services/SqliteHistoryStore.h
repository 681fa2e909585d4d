#pragma once

#include "services/HistoryStore.h"

#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <mutex>

struct sqlite3;

namespace quillet {

// The history in an SQLite database: WAL, every commit flushed to disk (synchronous FULL),
// files readable by their owner only. Writes run on a writer thread, one transaction per change;
// the list's order is the row's position, so a change writes only the rows it touches.
class SqliteHistoryStore final : public HistoryStore {
public:
    explicit SqliteHistoryStore(QString path);
    ~SqliteHistoryStore() override;
    SqliteHistoryStore(const SqliteHistoryStore&) = delete;
    SqliteHistoryStore& operator=(const SqliteHistoryStore&) = delete;

    // Opens the database, creating it when missing. A file that is not a readable history
    // database is kept aside (renamed with ".damaged-<time>") and a new one started with every
    // row that can still be read from it; notice() then says what was done. Throws a Storage error
    // when no database can be opened at all.
    void open();
    const QString& notice() const { return m_notice; }
    const QString& path() const { return m_path; }

    // A damaged database found while reading is kept aside as open() does; the read then
    // fails with a Storage error and the store goes on with what could be saved of it.
    // Parts after the first are read on worker threads, each over a connection of its own.
    qint64 readParts(int parts,
                     const std::function<void(int part, ClipboardItem item)>& visit) override;
    void readNewest(int count, const std::function<void(ClipboardItem item)>& visit) override;
    bool legacyImported() const override;
    bool reopen() override;
    QCoro::Task<> apply(HistoryChanges changes) override;
    QHash<QString, SyncMark> readSyncMarks(const QString& target) override;
    QCoro::Task<> writeSyncMarks(QString target, std::vector<SyncMark> marks) override;
    QList<SyncErasure> readSyncErasures() override;
    QCoro::Task<> addSyncErasures(std::vector<SyncErasure> erasures) override;
    QCoro::Task<> forgetSyncErasures(QStringList ids) override;
    std::optional<qint64> readSyncInStep(const QString& target) override;
    QCoro::Task<> writeSyncInStep(QString target, qint64 micros) override;
    QStringList readSyncChanges() override;
    QCoro::Task<> forgetSyncChanges(QStringList ids) override;

    // Reads the database at `path` without changing it, while another process may be writing
    // it, newest first; an earlier version's database is read as it is. False when there is no
    // database there; a Storage error when it cannot be read.
    static bool readOnly(const QString& path, const std::function<void(ClipboardItem item)>& visit);

    // The whole history is kept a second time in a snapshot file beside the database, from which
    // a start reads it without copying its texts (see HistorySnapshot). It is written after a
    // start that could not use it and a while after changes; a removal deletes it at once.
    QString snapshotPath() const;
    // Whether the snapshot lags behind the database.
    bool snapshotStale() const;
    // Whether the last read of the whole list came from the snapshot.
    bool snapshotUsed() const { return m_snapshotUsed; }
    // Writes the snapshot on a low-priority thread of its own; one already waiting to be written
    // covers this call.
    void saveSnapshot();
    // Waits for a snapshot being written.
    void waitForSnapshot() { m_snapshotWriter.waitForDone(); }

private:
    void openConnection();
    void close();
    // Renames the database and its side files with ".damaged-<time>"; answers the new path.
    QString keepAside();
    // Copies every row that can still be read from the damaged database at `aside` into the new
    // one; answers how many were saved.
    qint64 salvage(const QString& aside);
    // Keeps the damaged database aside and starts a new one with what can still be read of it;
    // a Storage error when that fails.
    void startOver(const QString& reason);
    QString runApply(const HistoryChanges& changes);
    // Runs `work` in one durable transaction on the writer thread.
    QCoro::Task<> writeInTransaction(std::function<void(sqlite3*)> work);
    // Reads the list from the snapshot; false, with nothing visited, when there is no
    // snapshot of the database as it stands.
    bool readSnapshot(int parts, const std::function<void(int, ClipboardItem)>& visit);
    void writeSnapshot();
    void removeSnapshot();

    QString m_path;
    sqlite3* m_db = nullptr;
    mutable std::mutex m_mutex; // the connection is used by one thread at a time
    QThreadPool m_writer;
    QString m_notice;
    std::atomic<bool> m_snapshotStale{true};
    std::atomic<bool> m_savingSnapshot{false};
    std::atomic<bool> m_snapshotUsed{false};
    QThreadPool m_snapshotWriter;
    QTimer m_snapshotTimer;
};

} // namespace quillet
