/*
 * Keeps the in-memory history list and answers lookups over it, renumbering lazily. Changes only
 * set a flag, and numbered(), which the lookups go through, rewrites the indexes on its next call.
 * It also builds the HistoryChanges that callers write out, either from removals or from the whole
 * list.
 */
#include "services/HistoryEntries.h"

#include "models/ClipboardCategory.h"

#include <QSet>

#include <utility>

namespace quillet {

const QList<ClipboardItem>& HistoryEntries::numbered() const {
    // exchange clears the flag and reports whether it was set. Only entries whose index is wrong
    // are rebuilt, so after removing the 2nd of 3 entries only the last is copied, its index going
    // from 3 to 2.
    if (std::exchange(m_numberingStale, false)) {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (m_items.at(i).index() != i + 1)
                m_items[i] = m_items.at(i).copyWith({.index = i + 1});
        }
    }
    return m_items;
}

std::optional<ClipboardItem> HistoryEntries::itemById(const QString& id) const {
    for (const ClipboardItem& item : numbered()) {
        if (item.id() == id)
            return item;
    }
    return std::nullopt;
}

ClipboardItemSelection HistoryEntries::itemsForCategory(const QString& categoryId) const {
    const QList<ClipboardItem>& items = numbered();
    std::vector<quint32> positions;
    const bool history = categoryId == ClipboardCategory::historyId();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const ClipboardItem& item = items.at(i);
        // Entries with no board make up the history; any other category matches the board id
        // exactly.
        if (history ? !item.boardId() : item.boardId() == categoryId)
            positions.push_back(quint32(i));
    }
    // When every entry matches, the selection holds the list alone, without a position table.
    if (positions.size() == size_t(items.size()))
        return ClipboardItemSelection(items);
    positions.shrink_to_fit();
    return ClipboardItemSelection(items, std::move(positions));
}

bool HistoryEntries::isDuplicate(const ClipboardItem& item) const {
    if (m_items.isEmpty())
        return false;
    const ClipboardItem& newest = m_items.first();
    // Only the newest entry is compared, so an older copy of the same content is not a duplicate.
    if (newest.type() != item.type())
        return false;
    switch (item.type()) {
    case ClipboardItemType::Text: // the same words copied with formatting are a new entry
        return newest.sameText(item) && newest.html() == item.html();
    case ClipboardItemType::Link:
        return newest.sameUrl(item);
    case ClipboardItemType::Files: // copy and cut of the same files are two entries
        return newest.sameText(item) && newest.files() == item.files();
    case ClipboardItemType::Image:
        break;
    }
    // Images count as the same when both their url and their metadata match.
    return newest.imageUrl() == item.imageUrl() && newest.metadata() == item.metadata();
}

HistoryChanges
HistoryEntries::removeWhere(const std::function<bool(const ClipboardItem&)>& remove) {
    HistoryChanges changes;
    m_items.removeIf([&](const ClipboardItem& item) {
        if (!remove(item))
            return false;
        changes.removals.append(item.id());
        return true;
    });
    if (!changes.removals.isEmpty())
        renumber();
    return changes;
}

void HistoryEntries::appendMissing(QList<ClipboardItem> older) {
    QSet<QString> present;
    present.reserve(m_items.size());
    for (const ClipboardItem& item : std::as_const(m_items))
        present.insert(item.id());
    for (ClipboardItem& item : older) {
        // Entries whose id is already present keep their place and contents; the rest go to the
        // end in their given order.
        if (!present.contains(item.id()))
            m_items.append(std::move(item));
    }
    renumber();
}

HistoryChanges HistoryEntries::wholeList() const {
    HistoryChanges changes;
    changes.removeAll = true;
    changes.upserts.reserve(size_t(m_items.size()));
    // Pushed from last to first, so after the removeAll the upserts run from oldest to newest.
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it)
        changes.upserts.push_back(*it);
    return changes;
}

} // namespace quillet
