#pragma once

#include "models/SyncBoardRecord.h"
#include "sync/BoardWatch.h"
#include "sync/SyncSession.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quillet {

class BoardRepository;
class ClipboardRepository;

// The boards' way both ways. What the service holds is read at every connection and then
// followed through a watch of its own; a board changed here whose version the service lacks
// (created, renamed, recoloured, moved, or one from before boards synced that the service does
// not list) is sent with the time of its change, a deleted board as its tombstone, and the newer
// change of a board wins everywhere. A tombstone received unpins the board's entries here (a
// change of each, sent like any other) before the board goes. A project set up before boards
// synced keeps working without them; a board change then fails with the backend's
// SyncBackend::kOutdatedCode error, which says what to run.
class SyncBoardFlow final : public QObject {
    Q_OBJECT
public:
    using FailureHandler = std::function<void(std::exception_ptr error, quint64 generation)>;

    // `isCurrent` tells whether work of a session's generation may go on.
    SyncBoardFlow(ClipboardRepository& repository, BoardRepository& boards,
                  std::function<bool(quint64 generation)> isCurrent, QObject* parent = nullptr);
    ~SyncBoardFlow() override;

    void setFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }
    // A session starts; `newTarget` when it is for another target than the last one.
    void begin(const SyncSession& session, bool newTarget);
    // The session ended: the watch goes.
    void end();

    // Boards and tombstones the service lacks (only tombstones before the service's boards were
    // read).
    int pendingCount() const { return static_cast<int>(pending().size()); }
    bool hasPending() const { return !pending().isEmpty(); }

    // Reads the service's boards and merges them; starts the watch. On a project without boards
    // nothing happens (a later push says so when there is something to send).
    QCoro::Task<> pull(SyncSession session);
    // pull() unless the service's boards are followed already (a project whose setup SQL ran
    // again since its boards could not be read starts syncing them here).
    QCoro::Task<> pullUnlessHeld(SyncSession session);
    // Sends what the service lacks; false when the session ended meanwhile.
    QCoro::Task<bool> push(SyncSession session);

Q_SIGNALS:
    void changed();
    // What the watch brought shows the service lacking a board of this device's.
    void pushWanted();

private:
    struct Held {
        DateTime updatedAt;
        bool erased = false;
    };
    // What to send: before the service's boards were read, the tombstones and every board
    // changed since boards synced.
    QList<SyncBoardRecord> pending() const;
    // The watch's boards, merged one delivery at a time.
    void deliver(QList<SyncBoardRecord> records);
    QCoro::Task<> handleDeliveries();
    QCoro::Task<> merge(QList<SyncBoardRecord> records, SyncSession session);
    void startWatch(const SyncSession& session);

    ClipboardRepository& m_repository;
    BoardRepository& m_boards;
    std::function<bool(quint64)> m_isCurrent;
    FailureHandler m_onFailure;
    std::optional<SyncSession> m_session;
    // The boards the service holds, by id, once read in this session's target.
    std::optional<QHash<QString, Held>> m_held;
    // Why the service's boards could not be read: a project set up before boards synced.
    std::exception_ptr m_missing;
    std::unique_ptr<BoardWatch> m_watch;
    QList<QList<SyncBoardRecord>> m_deliveries;
    bool m_merging = false;
};

} // namespace quillet
