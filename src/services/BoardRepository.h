#pragma once

#include "core/DateTime.h"
#include "core/InstalledInstance.h"
#include "core/SystemClock.h"
#include "core/Uuid.h"
#include "models/ClipboardBoard.h"
#include "models/SyncBoardRecord.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

namespace quillet {

class Clock;
class PreferencesStore;

// A board deleted here or on another device: kept so that neither a record nor an entry's
// metadata brings it back; `sent` once a sync service holds its tombstone.
struct BoardErasure {
    QString id;
    DateTime erasedAt;
    bool sent = false;
};

// Owns the pin boards: loads them, changes them, writes the whole list after every change and
// tells listeners. Every change made here stamps the boards it touches with the time, so that
// sync can let the newer change of a board win; what sync brings is merged by that rule, and a
// board deleted anywhere stays deleted.
class BoardRepository final : public QObject, public InstalledInstance<BoardRepository> {
    Q_OBJECT
public:
    explicit BoardRepository(PreferencesStore& preferences, UuidGenerator uuid = randomUuid,
                             const Clock& clock = SystemClock::instance(),
                             QObject* parent = nullptr);

    QCoro::Task<> initialize();
    bool isLoaded() const { return m_loaded; }

    QList<ClipboardBoard> boards() const { return m_boards; }
    QList<ClipboardCategory> categories() const;
    std::optional<ClipboardBoard> boardById(const QString& id) const;

    QCoro::Task<ClipboardBoard> createBoard(QString label, quint32 color);
    QCoro::Task<> updateBoard(QString id, QString label, quint32 color);
    QCoro::Task<> deleteBoard(QString id);
    // Moves the board to position `to` (clamped to the list) and numbers the boards again.
    QCoro::Task<> moveBoard(QString id, qsizetype to);
    // The board with that id; created with exactly that id when there is none (and it was not
    // deleted): from an entry's public metadata, not a change made here.
    QCoro::Task<ClipboardBoard> ensureBoard(QString id, QString label, quint32 color);

    // For sync: the deleted boards, and whether one is.
    const QList<BoardErasure>& erasures() const { return m_erasures; }
    bool isErased(const QString& id) const;
    // Takes the boards a service holds: a board is replaced by a strictly newer version (a board
    // from before boards synced is older than any), one missing here is added, a tombstone
    // removes the board for good. The list is ordered again; one write, one notification.
    QCoro::Task<> mergeRemoteBoards(QList<SyncBoardRecord> records);
    // A service holds the tombstones of these.
    QCoro::Task<> noteErasuresSent(QStringList ids);

Q_SIGNALS:
    void changed();
    // A board was created, changed, moved or deleted here (after `changed`).
    void localChange();

private:
    void loadBoards();
    QCoro::Task<> persistAndNotify(bool erasuresChanged = false);
    // Numbers the boards by their position; those whose number changes are stamped `now`.
    void renumber(const DateTime& now);

    PreferencesStore& m_preferences;
    UuidGenerator m_uuid;
    const Clock& m_clock;
    QList<ClipboardBoard> m_boards;
    QList<BoardErasure> m_erasures;
    bool m_loaded = false;
    bool m_initializing = false;
    bool m_writeFailureLogged = false;
};

} // namespace quillet
