#pragma once

#include "core/DateTime.h"
#include "models/ClipboardItem.h"
#include "models/SyncRecord.h"
#include "services/HistoryStore.h"
#include "sync/SyncSession.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quillet {

class ClipboardRepository;
class Clock;

// The erasures' part of the records' way. An entry the user removed here (whoever captured it) is
// kept as an erasure beside the history until the service holds a tombstone for it and its blob
// is deleted; a tombstone received removes the entry here, and a live record of an entry erased
// here is never merged back. After a time away longer than the service keeps tombstones (its
// erasure horizon moved past this device's last full view), the entries this device had synced
// and the service no longer lists go as well.
class SyncErasureFlow final : public QObject {
    Q_OBJECT
public:
    // How long the service keeps a tombstone before any device's connection deletes it.
    static constexpr qint64 kTombstoneDays = 30;
    // A full view of the records is written down at most this often (microseconds)...
    static constexpr qint64 kInStepWriteMicros = 3'600'000'000LL;
    // ...and compared with the service's horizon with this margin for clocks that disagree.
    static constexpr qint64 kHorizonMarginMicros = 86'400'000'000LL;
    // Tombstones per request.
    static constexpr int kBatch = 500;

    // `isCurrent` tells whether work of a session's generation may go on.
    SyncErasureFlow(ClipboardRepository& repository, const Clock& clock,
                    std::function<bool(quint64 generation)> isCurrent, QObject* parent = nullptr);

    // A session starts; `newTarget` when it is for another target than the last one.
    void begin(const SyncSession& session, bool newTarget);
    int pendingCount() const { return static_cast<int>(m_erasures.size()); }
    bool hasPending() const { return !m_erasures.isEmpty(); }
    // Erased here in this process or waiting to be sent: a live record of it is not merged.
    bool isErased(const QString& id) const { return m_erased.contains(id); }

    // The user removed these entries here; those of `inFlight` (being pushed just then) are kept
    // by the flow, as the history kept the others. True when there is something to send.
    bool noteErased(const QStringList& ids, const QHash<QString, ClipboardItem>& inFlight);
    // While set, removals are local only: their erasures are forgotten.
    void setErasesLocally(bool locally) { m_erasesLocally = locally; }
    bool erasesLocally() const { return m_erasesLocally; }

    // Sends a batch of the kept erasures: blobs deleted, then tombstones; false when the session
    // ended.
    QCoro::Task<bool> pushBatch(SyncSession session);
    // Removes the entries that `records` (the whole list, read at `readAt`) shows were erased
    // elsewhere: by a tombstone, or by their absence after a time away past the horizon (`marks`:
    // what the target acknowledged). False when the session ended meanwhile.
    QCoro::Task<bool> removeErasedElsewhere(const QList<SyncRecord>& records, SyncSession session,
                                            DateTime readAt, QHash<QString, SyncMark> marks);
    // Deletes the account's tombstones older than kTombstoneDays.
    QCoro::Task<> prune(SyncSession session);

Q_SIGNALS:
    void changed();
    void tombstonesSent(int count);

private:
    void reload();
    // Whether the service pruned tombstones this device may not have seen; writes down the full
    // view of `readAt` (at most every kInStepWriteMicros).
    QCoro::Task<bool> missedErasures(SyncSession session, DateTime readAt);

    ClipboardRepository& m_repository;
    const Clock& m_clock;
    std::function<bool(quint64)> m_isCurrent;
    // Erasures to send, by entry id (read from the history database), and every entry erased
    // here in this process: a live record of one is not merged.
    QHash<QString, SyncErasure> m_erasures;
    QSet<QString> m_erased;
    bool m_erasesLocally = false;
    // When this device last read the whole list of the target (microseconds), as written down.
    std::optional<qint64> m_inStepAt;
    // Tombstones of this device's images whose blob was deleted by this process.
    QSet<QString> m_erasedBlobsSeen;
};

} // namespace quillet
