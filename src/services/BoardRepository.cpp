/*
 * Keeps the user's boards in memory and in preferences as lists of JSON texts, together with
 * tombstones for deleted boards. initialize loads both once. Each local edit changes m_boards and
 * renumbers sort orders where needed, then persistAndNotify writes and emits changed; edits meant
 * for other devices also emit localChange. mergeRemoteBoards applies records from sync, where
 * tombstones beat boards and the later updatedAt wins, and noteErasuresSent marks tombstones as
 * delivered. A tombstone keeps a deleted board from coming back through ensureBoard or a remote
 * record.
 */
#include "services/BoardRepository.h"

#include "core/Clock.h"
#include "core/JsonFieldReader.h"
#include "core/QuilletError.h"
#include "services/PreferencesStore.h"

#include <QDebug>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quillet {
namespace {

const QString kBoardsKey = QStringLiteral("clipboard_boards_v1");
// The deleted boards, one JSON text each: {"id", "erasedAt", "sent"}. Written before the boards,
// so that a board deleted just before a crash is not taken back at the next start.
const QString kErasuresKey = QStringLiteral("clipboard_board_erasures_v1");

// ordered_json keeps the keys in insertion order, so the text is always id, erasedAt, sent, with
// the time written in UTC.
std::string erasureText(const BoardErasure& erasure) {
    nlohmann::ordered_json json;
    json["id"] = erasure.id.toStdString();
    json["erasedAt"] = erasure.erasedAt.toUtc().toIsoUtf8();
    json["sent"] = erasure.sent;
    return json.dump();
}

// Returns nullopt for text that does not parse or lacks id or erasedAt, so one bad entry is
// dropped instead of failing the load. A missing sent counts as false.
std::optional<BoardErasure> erasureFrom(std::string_view text) {
    try {
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
        const JsonFieldReader in(json);
        return BoardErasure{in.requiredString("id"), in.requiredTime("erasedAt").toUtc(),
                            in.optionalBool("sent").value_or(false)};
    } catch (const nlohmann::json::exception&) {
    } catch (const QuilletError&) {
    }
    return std::nullopt;
}

} // namespace

BoardRepository::BoardRepository(PreferencesStore& preferences, UuidGenerator uuid,
                                 const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_uuid(std::move(uuid))
    , m_clock(clock) {
}

QCoro::Task<> BoardRepository::initialize() {
    // A second call, or one made while loading, returns at once. Since loadBoards runs
    // synchronously, only the first call emits changed.
    if (m_loaded || m_initializing)
        co_return;
    m_initializing = true;
    loadBoards();
    m_loaded = true;
    m_initializing = false;
    Q_EMIT changed();
}

void BoardRepository::loadBoards() {
    std::optional<StoredStringList> stored;
    try {
        // The deleted boards first: a board deleted just before a crash stays deleted.
        if (const auto erased = m_preferences.stringListValue(kErasuresKey)) {
            erased->forEach([this](std::string_view text) {
                if (auto erasure = erasureFrom(text))
                    m_erasures.append(std::move(*erasure));
            });
        }
        stored = m_preferences.stringListValue(kBoardsKey);
    } catch (const QuilletError& e) {
        // A read failure drops any tombstones read so far and returns before any board is loaded.
        m_erasures.clear();
        qWarning().noquote() << "Stored boards could not be read; starting with none:"
                             << e.message();
        return;
    }
    // A missing board list is not an error; no boards are loaded.
    if (!stored)
        return;
    QList<ClipboardBoard> boards;
    boards.reserve(stored->size());
    int unreadable = 0;
    stored->forEach([&](std::string_view text) {
        try {
            ClipboardBoard board = ClipboardBoard::fromJsonText(text);
            // Boards with a tombstone are skipped, which covers a crash between writing the
            // erasures and writing the boards.
            if (!isErased(board.id()))
                boards.append(std::move(board));
        } catch (const QuilletError&) {
            ++unreadable;
        }
    });
    if (unreadable > 0)
        qWarning().noquote() << "Skipped" << unreadable << "unreadable stored board(s)";
    // The sort is stable, so boards with equal sort orders keep their stored order.
    std::stable_sort(boards.begin(), boards.end(),
                     [](const auto& a, const auto& b) { return a.sortOrder() < b.sortOrder(); });
    m_boards = std::move(boards);
}

QCoro::Task<> BoardRepository::persistAndNotify(bool erasuresChanged) {
    try {
        // Erasures are written first, so a crash between the two writes leaves a tombstone that
        // hides the still-stored board at the next load.
        if (erasuresChanged) {
            StoredStringList erasures;
            for (const BoardErasure& erasure : std::as_const(m_erasures))
                erasures.append(erasureText(erasure));
            auto write = m_preferences.setValue(kErasuresKey, std::move(erasures));
            co_await write;
        }
        StoredStringList list;
        for (const ClipboardBoard& board : std::as_const(m_boards))
            list.append(board.toJsonText());
        auto write = m_preferences.setValue(kBoardsKey, std::move(list));
        co_await write;
        // A success re-arms the warning, so a run of failures logs once and a later failure logs
        // again.
        m_writeFailureLogged = false;
    } catch (const QuilletError& e) {
        if (!std::exchange(m_writeFailureLogged, true))
            qWarning().noquote() << "Boards could not be saved:" << e.message();
    }
    // Emitted after a failed save too, because the in-memory state has changed either way.
    Q_EMIT changed();
}

QList<ClipboardCategory> BoardRepository::categories() const {
    // The history category always comes first, followed by the boards in list order.
    QList<ClipboardCategory> result{ClipboardCategory::history()};
    for (const ClipboardBoard& board : m_boards)
        result.append(board.toCategory());
    return result;
}

std::optional<ClipboardBoard> BoardRepository::boardById(const QString& id) const {
    for (const ClipboardBoard& board : m_boards) {
        if (board.id() == id)
            return board;
    }
    return std::nullopt;
}

bool BoardRepository::isErased(const QString& id) const {
    return std::any_of(m_erasures.cbegin(), m_erasures.cend(),
                       [&id](const BoardErasure& erasure) { return erasure.id == id; });
}

// Sets each board's sort order to its index and stamps only the boards whose order changed.
// Example: deleting the middle board of orders 0, 1, 2 leaves 0, 2, and only the second becomes 1
// with a new change time.
void BoardRepository::renumber(const DateTime& now) {
    for (qsizetype i = 0; i < m_boards.size(); ++i) {
        if (m_boards[i].sortOrder() != i)
            m_boards[i] = m_boards[i].copyWith(std::nullopt, std::nullopt, i).changedAt(now);
    }
}

QCoro::Task<ClipboardBoard> BoardRepository::createBoard(QString label, quint32 color) {
    // The new board's sort order is the current count, which places it last.
    ClipboardBoard board(m_uuid(), label.trimmed(), color, m_boards.size(), m_clock.nowUtc());
    m_boards.append(board);
    co_await persistAndNotify();
    Q_EMIT localChange();
    co_return board;
}

QCoro::Task<> BoardRepository::updateBoard(QString id, QString label, quint32 color) {
    const auto it = std::find_if(m_boards.begin(), m_boards.end(),
                                 [&id](const ClipboardBoard& b) { return b.id() == id; });
    if (it == m_boards.end())
        co_return;
    // The label is trimmed before the comparison, so an edit that only adds surrounding spaces
    // counts as no change.
    const ClipboardBoard changed = it->copyWith(label.trimmed(), color);
    // Saved as it was: not a change another device's should lose to.
    const bool differs = changed.label() != it->label() || changed.color() != it->color();
    *it = differs ? changed.changedAt(m_clock.nowUtc()) : changed;
    co_await persistAndNotify();
    if (differs)
        Q_EMIT localChange();
}

QCoro::Task<> BoardRepository::deleteBoard(QString id) {
    const DateTime now = m_clock.nowUtc();
    const bool removed =
        m_boards.removeIf([&id](const ClipboardBoard& b) { return b.id() == id; }) > 0;
    // A tombstone is added once, unsent, and only when a board was actually removed. An unknown id
    // still renumbers and saves the boards.
    if (removed && !isErased(id))
        m_erasures.append({id, now, false});
    renumber(now);
    co_await persistAndNotify(removed);
    if (removed)
        Q_EMIT localChange();
}

QCoro::Task<> BoardRepository::moveBoard(QString id, qsizetype to) {
    const auto it = std::find_if(m_boards.cbegin(), m_boards.cend(),
                                 [&id](const ClipboardBoard& b) { return b.id() == id; });
    if (it == m_boards.cend())
        co_return;
    const qsizetype from = it - m_boards.cbegin();
    // An index past either end moves the board to that end; for example, to = 10 with three boards
    // becomes 2.
    to = std::clamp<qsizetype>(to, 0, m_boards.size() - 1);
    if (from == to)
        co_return;
    m_boards.move(from, to);
    renumber(m_clock.nowUtc());
    co_await persistAndNotify();
    Q_EMIT localChange();
}

QCoro::Task<ClipboardBoard> BoardRepository::ensureBoard(QString id, QString label, quint32 color) {
    if (auto existing = boardById(id))
        co_return *existing;
    // Made without a change time, unlike in createBoard, and with a sort order that places it
    // last.
    ClipboardBoard board(std::move(id), label.trimmed(), color, m_boards.size());
    if (isErased(board.id()))
        co_return board; // deleted: not listed again
    // Only changed is emitted here; no localChange is announced.
    m_boards.append(board);
    co_await persistAndNotify();
    co_return board;
}

QCoro::Task<> BoardRepository::mergeRemoteBoards(QList<SyncBoardRecord> records) {
    bool boardsChanged = false;
    bool erasuresChanged = false;
    for (const SyncBoardRecord& record : std::as_const(records)) {
        if (record.isErased()) {
            const auto known =
                std::find_if(m_erasures.begin(), m_erasures.end(),
                             [&record](const BoardErasure& e) { return e.id == record.id; });
            if (known == m_erasures.end()) {
                // A tombstone learned from sync is stored as already sent, so it is not sent out
                // again.
                m_erasures.append({record.id, record.erasedAt->toUtc(), true});
                erasuresChanged = true;
            } else if (!known->sent) {
                known->sent = true;
                erasuresChanged = true;
            }
            // The board is removed whether or not its tombstone was new.
            boardsChanged = m_boards.removeIf([&record](const ClipboardBoard& b) {
                return b.id() == record.id;
            }) > 0 || boardsChanged;
            continue;
        }
        if (isErased(record.id))
            continue; // deleted here: its tombstone is on its way
        const ClipboardBoard incoming(record.id, record.label, record.color, record.sortOrder,
                                      record.updatedAt.toUtc());
        const auto it =
            std::find_if(m_boards.begin(), m_boards.end(),
                         [&record](const ClipboardBoard& b) { return b.id() == record.id; });
        if (it == m_boards.end()) {
            m_boards.append(incoming);
            boardsChanged = true;
        } else if (!it->updatedAt() || it->updatedAt()->isBefore(record.updatedAt)) {
            // Replacing a board with an equal one does not count as a change, so a merge that
            // changes nothing saves nothing.
            boardsChanged = boardsChanged || *it != incoming;
            *it = incoming;
        }
    }
    if (!boardsChanged && !erasuresChanged)
        co_return;
    // The sort only reorders the list by the incoming orders; unlike local edits, it does not
    // renumber them.
    std::stable_sort(m_boards.begin(), m_boards.end(),
                     [](const auto& a, const auto& b) { return a.sortOrder() < b.sortOrder(); });
    co_await persistAndNotify(erasuresChanged);
}

QCoro::Task<> BoardRepository::noteErasuresSent(QStringList ids) {
    bool changedAny = false;
    for (BoardErasure& erasure : m_erasures) {
        // Unknown ids and tombstones already sent are ignored; a save happens only if at least one
        // tombstone changed.
        if (!erasure.sent && ids.contains(erasure.id)) {
            erasure.sent = true;
            changedAny = true;
        }
    }
    if (changedAny)
        co_await persistAndNotify(true);
}

} // namespace quillet
