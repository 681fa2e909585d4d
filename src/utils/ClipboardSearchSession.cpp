#include "utils/ClipboardSearchSession.h"

#include "utils/ClipboardItemFilter.h"

namespace quillet {

ClipboardItemSelection ClipboardSearchSession::filter(const ClipboardItemSelection& entries,
                                                      bool searchActive, QStringView query) {
    const ClipboardSearchQuery prepared(query);
    if (!searchActive || prepared.isEmpty()) {
        reset();
        return entries;
    }
    const bool refines =
        entries.sameAs(m_entries) && !m_query.isEmpty() && prepared.lowered().contains(m_query);
    const QList<ClipboardItem>& items = entries.source();
    m_last = ClipboardItemSelection(
        items,
        matchingPositions(items, prepared, refines ? m_last.positions() : entries.positions()));
    m_entries = entries;
    m_query = prepared.lowered();
    return m_last;
}

void ClipboardSearchSession::reset() {
    m_entries = ClipboardItemSelection();
    m_last = ClipboardItemSelection();
    m_query.clear();
}

} // namespace quillet
