/*
 * Keeps boards in step with the service in both directions. pull() reads the service's list,
 * merges it through the two repositories, records it in m_held and starts a watch. push() sends
 * what pending() finds missing on the service and updates m_held. Watch deliveries queue in
 * m_deliveries and handleDeliveries() merges them one after another. After every await, each step
 * checks that the object still exists and that the session's generation is current. A project that
 * cannot list boards leaves its outdated error in m_missing, and push() rethrows it only when
 * there is something to send.
 */
#include "sync/SyncBoardFlow.h"

#include "core/QuilletError.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"

#include <QPointer>

namespace quillet {
namespace {

// Only this code is swallowed by pull(); every other error reaches the caller.
bool isOutdated(const QuilletError& error) {
    return error.code() == QLatin1String(SyncBackend::kOutdatedCode);
}

} // namespace

SyncBoardFlow::SyncBoardFlow(ClipboardRepository& repository, BoardRepository& boards,
                             std::function<bool(quint64 generation)> isCurrent, QObject* parent)
    : QObject(parent)
    , m_repository(repository)
    , m_boards(boards)
    , m_isCurrent(std::move(isCurrent)) {
}

SyncBoardFlow::~SyncBoardFlow() = default;

// A new target drops the watch, the held map and the stored outdated error, because all three
// describe the previous target. The same target keeps them, so pullUnlessHeld() can skip the read.
void SyncBoardFlow::begin(const SyncSession& session, bool newTarget) {
    if (newTarget) {
        m_watch.reset();
        m_held.reset();
        m_missing = nullptr;
    }
    m_session = session;
}

// m_held and m_missing stay, so a later begin() for the same target still knows what the service
// holds.
void SyncBoardFlow::end() {
    m_session.reset();
    m_watch.reset();
    m_deliveries.clear();
}

// Tombstones come first, skipping those already sent and those the service already holds as
// erased. Boards follow. Before m_held is read, only boards with a change time are sent. After
// that, a board is sent when the service lacks it or holds an older live version. Example: held at
// 10:00 and changed here at 10:05 means it is sent; held as erased means it is never sent again.
QList<SyncBoardRecord> SyncBoardFlow::pending() const {
    QList<SyncBoardRecord> out;
    for (const BoardErasure& erasure : m_boards.erasures()) {
        if (erasure.sent)
            continue;
        if (m_held) {
            if (const auto held = m_held->constFind(erasure.id);
                held != m_held->cend() && held->erased)
                continue;
        }
        // A tombstone record has an empty label, zero colour and zero order, and the erase time as
        // both its change time and its erased time.
        out.append({erasure.id, QString(), 0, 0, erasure.erasedAt, erasure.erasedAt});
    }
    for (const ClipboardBoard& board : m_boards.boards()) {
        bool send = false;
        if (!m_held) {
            send = board.updatedAt().has_value();
        } else if (const auto held = m_held->constFind(board.id()); held == m_held->cend()) {
            send = true; // made here before boards synced, or the service lost it
        } else {
            send =
                !held->erased && board.updatedAt() && held->updatedAt.isBefore(*board.updatedAt());
        }
        if (send) {
            // A board from before boards synced is older than any change.
            out.append({board.id(), board.label(), board.color(), board.sortOrder(),
                        board.updatedAt().value_or(DateTime::fromMicrosecondsSinceEpoch(0, true)),
                        std::nullopt});
        }
    }
    return out;
}

QCoro::Task<> SyncBoardFlow::pull(SyncSession session) {
    QPointer<SyncBoardFlow> self(this);
    QList<SyncBoardRecord> records;
    try {
        auto fetch = session.backend->fetchBoards(session.userId);
        records = co_await fetch;
    } catch (const QuilletError& e) {
        if (!isOutdated(e))
            throw;
        // Boards travel only in the entries' metadata there, as they did before.
        if (self) {
            // Stored only while the object exists; a later push() rethrows it when boards are
            // waiting.
            m_missing = std::current_exception();
            m_held.reset();
        }
        co_return;
    }
    // The generation is checked before merging, so a list read for an ended session is never
    // applied.
    if (!self || !m_isCurrent(session.generation))
        co_return;
    // Cleared once the list could be read, so push() stops rethrowing the outdated error.
    m_missing = nullptr;
    auto apply = merge(records, session);
    co_await apply;
    if (!self || !m_isCurrent(session.generation))
        co_return;
    // Exactly what the service holds: a board it does not list is one it lacks.
    QHash<QString, Held> held;
    for (const SyncBoardRecord& record : std::as_const(records))
        held.insert(record.id, {record.updatedAt, record.isErased()});
    // The map is replaced wholesale rather than merged, so boards the service dropped count as
    // missing and are sent again.
    m_held = std::move(held);
    Q_EMIT changed();
    // One watch per target. begin() with a new target, or end(), clears it, so the next pull
    // starts another.
    if (!m_watch)
        startWatch(session);
}

QCoro::Task<> SyncBoardFlow::pullUnlessHeld(SyncSession session) {
    // Both must be present. Held data without a watch could go stale, so in that case the read
    // runs again.
    if (m_held && m_watch)
        co_return;
    auto read = pull(std::move(session));
    co_await read;
}

QCoro::Task<bool> SyncBoardFlow::push(SyncSession session) {
    QPointer<SyncBoardFlow> self(this);
    if (!m_held) {
        // Not read yet here, or read from a project without boards: read (again) first.
        auto read = pull(session);
        co_await read;
        if (!self || !m_isCurrent(session.generation))
            co_return false;
    }
    const QList<SyncBoardRecord> out = pending();
    if (out.isEmpty())
        co_return true;
    // Raised only when something waits to be sent, so a project without boards still syncs
    // everything else without an error.
    if (m_missing)
        std::rethrow_exception(m_missing);
    auto upsert = session.backend->upsertBoards(session.userId, out);
    co_await upsert;
    // After the upsert only the object's existence is checked, so this bookkeeping happens even if
    // the generation moved on; the generation only decides the returned value.
    if (!self)
        co_return false;
    QStringList tombstones;
    for (const SyncBoardRecord& record : out) {
        // Written, or left as it was when the service held a newer version (which the watch
        // brings).
        if (m_held)
            m_held->insert(record.id, {record.updatedAt, record.isErased()});
        if (record.isErased())
            tombstones.append(record.id);
    }
    if (!tombstones.isEmpty()) {
        // Marks the tombstones as sent, so pending() stops offering them.
        auto note = m_boards.noteErasuresSent(tombstones);
        co_await note;
    }
    if (!self)
        co_return false;
    Q_EMIT changed();
    co_return m_isCurrent(session.generation);
}

QCoro::Task<> SyncBoardFlow::merge(QList<SyncBoardRecord> records, SyncSession session) {
    QPointer<SyncBoardFlow> self(this);
    // A board deleted elsewhere takes its pins with it here too, as a change of each entry.
    for (const SyncBoardRecord& record : std::as_const(records)) {
        // Only erasures of boards still known here need unpinning. A generation change stops the
        // loop before mergeRemoteBoards runs.
        if (!record.isErased() || !m_boards.boardById(record.id))
            continue;
        auto unpin = m_repository.unpinAllForBoard(record.id);
        co_await unpin;
        if (!self || !m_isCurrent(session.generation))
            co_return;
    }
    auto apply = m_boards.mergeRemoteBoards(std::move(records));
    co_await apply;
}

void SyncBoardFlow::startWatch(const SyncSession& session) {
    m_watch = session.backend->watchBoards(session.userId);
    connect(m_watch.get(), &BoardWatch::boards, this, &SyncBoardFlow::deliver);
    // The failure goes to the handler with the current session's generation. With no session or no
    // handler set, it is dropped.
    connect(m_watch.get(), &BoardWatch::failed, this,
            [this](const QString& message, const QString& code) {
                if (m_onFailure && m_session) {
                    m_onFailure(std::make_exception_ptr(
                                    QuilletError(QuilletError::Kind::Service, message, code)),
                                m_session->generation);
                }
            });
}

// While a merge runs, new deliveries only queue. The running loop picks them up, which keeps
// merges in arrival order.
void SyncBoardFlow::deliver(QList<SyncBoardRecord> records) {
    m_deliveries.append(std::move(records));
    if (!m_merging)
        handleDeliveries();
}

QCoro::Task<> SyncBoardFlow::handleDeliveries() {
    QPointer<SyncBoardFlow> self(this);
    m_merging = true;
    // The session is read again on each pass, so a delivery that arrives after end() is never
    // merged.
    while (!m_deliveries.isEmpty() && m_session) {
        const SyncSession session = *m_session;
        QList<SyncBoardRecord> records = m_deliveries.takeFirst();
        std::exception_ptr failure;
        try {
            auto apply = merge(records, session);
            co_await apply;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        // A failed merge is reported, and the loop goes on with the next delivery.
        if (failure && m_onFailure)
            m_onFailure(failure, session.generation);
        // The held map learns a delivery only after it merged without error in the current
        // generation.
        if (!failure && m_held && m_isCurrent(session.generation)) {
            for (const SyncBoardRecord& record : std::as_const(records)) {
                const auto held = m_held->constFind(record.id);
                // A tombstone is final; a live version counts only when newer.
                if (held == m_held->cend() ||
                    (!held->erased &&
                     (record.isErased() || held->updatedAt.isBefore(record.updatedAt))))
                    m_held->insert(record.id, {record.updatedAt, record.isErased()});
            }
            Q_EMIT changed();
            // Checked after each delivery, so one batch of deliveries can emit pushWanted more
            // than once.
            if (hasPending())
                Q_EMIT pushWanted();
        }
    }
    // Also reached when the session ended, which discards queued deliveries so they are not merged
    // into a later session.
    m_deliveries.clear();
    m_merging = false;
}

} // namespace quillet
