/*
 * Keeps the history in memory for tests, in rows ordered by a position number, with a hash from
 * entry id back to that position. Reading from the map's end therefore walks newest first. apply
 * handles a batch in this order: imports, then erasures, then an optional full clear, then
 * removals, then upserts. Besides the rows, the store keeps sync marks per target, erasure records
 * and pending change ids. Rows hold raw JSON, so a row that fails to parse is skipped or counted
 * by the reads rather than stopping them.
 */
#include "FakeHistoryStore.h"

#include "core/QuilletError.h"
#include "models/ClipboardItem.h"

#include <algorithm>
#include <stdexcept>

namespace quillet::testing {

qint64 FakeHistoryStore::readParts(int parts,
                                   const std::function<void(int part, ClipboardItem item)>& visit) {
    if (failReads)
        throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("read failed"));
    if (whileReading)
        whileReading();
    // perPart is the row count divided by parts, rounded up. For example, 10 rows in 3 parts gives
    // 4, so rows 0 to 3 go to part 0, 4 to 7 to part 1, and 8 and 9 to part 2.
    const size_t perPart = (m_rows.size() + size_t(parts) - 1) / size_t(std::max(parts, 1));
    size_t n = 0;
    qint64 unreadable = 0;
    for (auto it = m_rows.crbegin(); it != m_rows.crend(); ++it, ++n) {
        std::optional<ClipboardItem> item;
        try {
            item = ClipboardItem::fromJsonText(it->second.json);
        } catch (const QuilletError&) {
            ++unreadable;
            // continue still advances n, so an unreadable row keeps its slot in the part numbering
            // and does not shift later rows into earlier parts.
            continue;
        }
        visit(perPart ? int(n / perPart) : 0, std::move(*item));
    }
    return unreadable;
}

void FakeHistoryStore::readNewest(int count, const std::function<void(ClipboardItem item)>& visit) {
    if (failReads)
        throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("read failed"));
    // Only rows that parse use up count. Unreadable rows are passed over, so up to count readable
    // entries are visited.
    for (auto it = m_rows.crbegin(); it != m_rows.crend() && count > 0; ++it) {
        try {
            visit(ClipboardItem::fromJsonText(it->second.json));
            --count;
        } catch (const QuilletError&) {
        }
    }
}

void FakeHistoryStore::store(const Row& row) {
    // An id already stored keeps its position and only takes the new JSON, so an upsert does not
    // move an entry to the top.
    if (const auto at = m_positions.constFind(row.id); at != m_positions.cend()) {
        m_rows[*at].json = row.json;
        return;
    }
    m_positions.insert(row.id, m_nextPosition);
    // A new id gets the next, highest position, which makes it the newest.
    m_rows.emplace(m_nextPosition++, row);
}

QCoro::Task<> FakeHistoryStore::apply(HistoryChanges changes) {
    if (throwUnexpected)
        throw std::runtime_error("unexpected failure");
    if (failWrites)
        throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("write failed"));
    ++writes;
    // Imports go below the oldest row. below starts at the smallest position, or 1 with no rows,
    // and counts down. With rows at 3 to 5, the first import gets 2 and the next gets 1, so later
    // imports in the list end up older.
    qint64 below = m_rows.empty() ? 1 : m_rows.begin()->first;
    for (const ClipboardItem& entry : changes.imports) {
        // An import whose id is already present is ignored and leaves the stored entry as it is.
        if (m_positions.contains(entry.id()))
            continue;
        m_positions.insert(entry.id(), --below);
        m_rows.emplace(below, Row{entry.id(), entry.storedJsonText()});
    }
    // Erasures are checked before the removals below clear the marks. So an id removed in this
    // same batch still counts as synced here.
    for (const SyncErasure& erasure : changes.erasures) {
        const bool synced =
            std::any_of(m_marks.cbegin(), m_marks.cend(),
                        [&erasure](const auto& marks) { return marks.contains(erasure.id); });
        // An erasure is recorded only if it came from another device or its id has a sync mark
        // under some target. All other erasures are dropped.
        if (erasure.fromOtherDevice || synced)
            m_erasures.insert_or_assign(erasure.id, erasure);
    }
    // removeAll clears rows, positions, marks and pending changes, but not erasure records. It
    // runs before removals and upserts, so the same batch can refill the store.
    if (changes.removeAll) {
        m_rows.clear();
        m_positions.clear();
        m_marks.clear();
        m_changes.clear();
    }
    for (const QString& id : changes.removals) {
        for (auto& marks : m_marks)
            marks.remove(id);
        m_changes.erase(id);
        // Removing an id that is not stored only clears its marks and pending change.
        if (const auto at = m_positions.constFind(id); at != m_positions.cend()) {
            m_rows.erase(*at);
            m_positions.erase(at);
        }
    }
    for (const ClipboardItem& entry : changes.upserts)
        store({entry.id(), entry.storedJsonText()});
    m_changes.insert(changes.syncChanges.cbegin(), changes.syncChanges.cend());
    // Once any batch sets the legacy flag, it stays set.
    m_legacyImported = m_legacyImported || changes.markLegacyImported;
    co_return;
}

QCoro::Task<> FakeHistoryStore::writeSyncMarks(QString target, std::vector<SyncMark> marks) {
    if (failWrites)
        throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("write failed"));
    QHash<QString, SyncMark>& stored = m_marks[target];
    for (SyncMark& mark : marks) {
        // Marks for ids that are not in the history are dropped rather than stored.
        if (m_positions.contains(mark.id))
            stored.insert(mark.id, std::move(mark));
    }
    co_return;
}

QList<SyncErasure> FakeHistoryStore::readSyncErasures() {
    QList<SyncErasure> out;
    for (const auto& [id, erasure] : m_erasures)
        out.append(erasure);
    // The map yields erasures in id order, and stable_sort keeps that order among erasures with
    // the same time.
    std::stable_sort(out.begin(), out.end(), [](const SyncErasure& a, const SyncErasure& b) {
        return a.erasedAt.isBefore(b.erasedAt);
    });
    return out;
}

QCoro::Task<> FakeHistoryStore::addSyncErasures(std::vector<SyncErasure> erasures) {
    if (failWrites)
        throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("write failed"));
    for (SyncErasure& erasure : erasures)
        m_erasures.insert_or_assign(erasure.id, std::move(erasure));
    co_return;
}

QCoro::Task<> FakeHistoryStore::forgetSyncErasures(QStringList ids) {
    if (failWrites)
        throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("write failed"));
    for (const QString& id : ids)
        m_erasures.erase(id);
    co_return;
}

QCoro::Task<> FakeHistoryStore::forgetSyncChanges(QStringList ids) {
    if (failWrites)
        throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("write failed"));
    for (const QString& id : ids)
        m_changes.erase(id);
    co_return;
}

void FakeHistoryStore::seed(const QStringList& newestFirstJson) {
    // Walks the list from its end, so the last, oldest entry is stored first and gets the lowest
    // position.
    for (auto it = newestFirstJson.crbegin(); it != newestFirstJson.crend(); ++it) {
        const QByteArray utf8 = it->toUtf8();
        const std::string json(utf8.constData(), size_t(utf8.size()));
        store({ClipboardItem::fromJsonText(json).id(), json});
    }
}

QStringList FakeHistoryStore::stored() const {
    QStringList out;
    for (auto it = m_rows.crbegin(); it != m_rows.crend(); ++it)
        out << QString::fromStdString(it->second.json);
    return out;
}

} // namespace quillet::testing
