#pragma once

#include "models/ClipboardItem.h"
#include "services/HistoryStore.h"
#include "utils/ClipboardItemSelection.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quillet {

// The history in memory, newest first. Each entry's index is its 1-based position; a change that
// moves entries only marks the numbering stale, and it is brought up to date when entries are next
// handed out, so that a capture does not renumber the whole history.
class HistoryEntries final {
public:
    // The entries, numbered.
    const QList<ClipboardItem>& numbered() const;
    // The entries for changing in place; call renumber() after moving, adding or removing any.
    QList<ClipboardItem>& list() { return m_items; }
    const QList<ClipboardItem>& list() const { return m_items; }
    void renumber() { m_numberingStale = true; }

    // Whether the list holds only the newest entries, read ahead of the whole history.
    bool holdsOnlyNewest() const { return m_onlyNewest; }
    void setOnlyNewest(bool only) { m_onlyNewest = only; }

    std::optional<ClipboardItem> itemById(const QString& id) const;
    // "history": the unpinned entries; any other id: the entries pinned to that board.
    ClipboardItemSelection itemsForCategory(const QString& categoryId) const;
    // Whether `item` repeats the newest entry (same text, link, or picture with its size).
    bool isDuplicate(const ClipboardItem& item) const;

    // Removes the entries `remove` picks; the change to write removes their rows.
    HistoryChanges removeWhere(const std::function<bool(const ClipboardItem&)>& remove);
    // Appends the entries whose id is not in the list yet, as an import does.
    void appendMissing(QList<ClipboardItem> older);
    // The change that writes the whole list as it is in memory.
    HistoryChanges wholeList() const;

private:
    mutable QList<ClipboardItem> m_items;
    mutable bool m_numberingStale = false;
    bool m_onlyNewest = false;
};

} // namespace quillet
