#pragma once

#include "models/ClipboardItem.h"
#include "models/SyncDataExport.h"
#include "models/SyncRecord.h"
#include "services/HistoryStore.h"
#include "sync/SyncBackend.h"
#include "sync/SyncBoardFlow.h"
#include "sync/SyncErasureFlow.h"
#include "sync/SyncRecordBuilder.h"
#include "sync/SyncSession.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quillet {

class BoardRepository;
class ClipboardRepository;
class Clock;

// The records' way both ways; erasures are SyncErasureFlow's, boards SyncBoardFlow's. Up: the
// entries of this device, and the changes made here to other devices' entries (pins), that the
// service does not hold in their current version are pushed, each with the time of its last
// change (the service keeps the newer of two writes), one run at a time, in batches built from
// the entries as they are when the batch goes; what the service acknowledged is kept beside the
// history, so a reconnect pushes what changed and a change made offline is pushed after a
// restart. Down: records newer than what this device holds of them (of other devices, and of
// its own entries changed elsewhere) are decrypted, their images downloaded when not held
// already, and handed to the repository as one batch. Failures of work that no caller awaits go
// to the failure handler.
class SyncRecordFlow final : public QObject {
    Q_OBJECT
public:
    // Bounds on what a record from the backend may carry.
    static constexpr qsizetype kMaxRecordIdChars = 200;
    static constexpr qsizetype kMaxRecordTypeChars = 32;
    static constexpr qsizetype kMaxCiphertextChars = 200LL * 1024 * 1024;
    // Records per upsert.
    static constexpr int kPushBatch = 500;

    struct Counters {
        int blobUploads = 0;
        int recordsPushed = 0;
        int recordsDecrypted = 0;
    };
    using FailureHandler = std::function<void(std::exception_ptr error, quint64 generation)>;

    SyncRecordFlow(ClipboardRepository& repository, BoardRepository& boards, const Clock& clock,
                   QObject* parent = nullptr);

    void setFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }
    // Starts moving records for the session; the entries the target lacks become pending.
    void begin(SyncSession session, qint64 retentionDays);
    // Stops: running work ends at its next step, nothing new starts.
    void end();
    bool isActive() const { return m_session.has_value(); }
    // The session's key is the one given (a merge stops when the key changed under it).
    bool isCurrent(quint64 generation) const {
        return m_session && m_session->generation == generation;
    }

    // Entries and erasures waiting to be pushed.
    int pendingCount() const {
        return static_cast<int>(m_queue.size()) + m_erasure.pendingCount() +
               m_boardFlow.pendingCount();
    }
    const Counters& counters() const { return m_counters; }
    // Images left behind for the project's upload limit since the target was set.
    qsizetype oversizedImageCount() const { return m_builder.oversizedImageCount(); }

    // An entry of this device was added or changed: pushed soon.
    void noteLocalChange(const ClipboardItem& item);
    // The user removed these entries here: erased everywhere soon (their erasures are kept
    // beside the history already, except those of entries being pushed just then).
    void noteErased(const QStringList& ids);
    // While set, removals are local only: their erasures are forgotten (the history cleared for
    // a new passphrase leaves the records under the old one as they are).
    void setErasesLocally(bool locally) { m_erasure.setErasesLocally(locally); }
    // Pushes every pending entry; raises the first failure.
    QCoro::Task<> pushPending();
    // Reads every record of the account and merges what other devices sent, then the boards.
    QCoro::Task<> pull();
    // Reads the boards when they are not followed yet (see SyncBoardFlow::pullUnlessHeld).
    QCoro::Task<> followBoards();
    // A watch delivery (the whole list): merged one at a time, the newest waiting one replacing
    // an older one; a failed merge does not stop later ones.
    void deliver(QList<SyncRecord> records);
    // Deletes the account's records older than the retention and the tombstones older than
    // SyncErasureFlow::kTombstoneDays, and marks this device's entries that went with them as
    // pending again.
    QCoro::Task<> applyRemoteRetention(qint64 days);
    // Every record of the account decrypted with the session's key, images included;
    // `progress` is told how many records are done, before each and at the end.
    QCoro::Task<SyncDataExport>
    exportData(SyncSession session, std::function<void(qsizetype done, qsizetype total)> progress);

Q_SIGNALS:
    // The pending count or a counter changed.
    void changed();
    void pushRunEnded();
    // A record of the Argon2id format reached a session that has only the passphrase key: the
    // account was strengthened on another device since this one read its workspace.
    void strongerKeyWritten(quint64 generation);

private:
    struct PushRun {
        bool done = false;
        std::exception_ptr error;
    };

    // Starts a push run soon (changes made together go up together); its failure is reported.
    void schedulePush();
    QCoro::Task<> runPushes(std::shared_ptr<PushRun> run);
    // The queued entries, in batches.
    QCoro::Task<> pushEntries();
    // False when the session ended before the batch was sent.
    QCoro::Task<bool> pushBatch(SyncSession session, QList<ClipboardItem> batch);
    void markPendingFromHistory(qint64 retentionDays);
    void enqueue(const QString& id);
    bool isAcknowledged(const ClipboardItem& item, qint64 cutoffMicros) const;
    // The changes of other devices' entries that the service holds now: forgotten.
    void forgetChanges(const QStringList& ids);
    // Marks what the merge took from the service as acknowledged in that version.
    QCoro::Task<> markMerged(QList<SyncRecord> records, SyncSession session);
    QCoro::Task<> handleDeliveries(QList<SyncRecord> records);
    // `records` is the whole list as read at `readAt`.
    QCoro::Task<> mergeRemoteRecords(QList<SyncRecord> records, SyncSession session,
                                     DateTime readAt);
    QCoro::Task<std::optional<QByteArray>> downloadImage(SyncRecord record, SyncSession session);
    bool isUsable(const SyncRecord& record) const;
    void reportFailure(std::exception_ptr error, quint64 generation);

    ClipboardRepository& m_repository;
    BoardRepository& m_boards;
    const Clock& m_clock;
    SyncRecordBuilder m_builder;
    FailureHandler m_onFailure;
    std::optional<SyncSession> m_session;
    // What the current target acknowledged, by entry id (read from the history database).
    QString m_marksTarget;
    QHash<QString, SyncMark> m_marks;
    // Changes made here to other devices' entries that no service acknowledged yet.
    QSet<QString> m_changedHere;
    // Pending entry ids, oldest change first.
    QList<QString> m_queue;
    QSet<QString> m_queued;
    SyncErasureFlow m_erasure;
    SyncBoardFlow m_boardFlow;
    // Entries in the batch being sent, by id (an erasure made meanwhile is kept by the flow).
    QHash<QString, ClipboardItem> m_inFlight;
    std::shared_ptr<PushRun> m_pushRun;
    bool m_pushSoon = false;
    bool m_runEndPosted = false;
    // Watch deliveries are handled one at a time; only the newest waiting list matters.
    bool m_handlingRemote = false;
    std::optional<QList<SyncRecord>> m_pendingRemote;
    Counters m_counters;
};

} // namespace quillet
