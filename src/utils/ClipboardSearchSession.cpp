#include "utils/ClipboardSearchSession.h"

#include "utils/ClipboardItemFilter.h"

namespace quillet {

ClipboardItemSelection ClipboardSearchSession::filter(const QList<ClipboardItem>& items,
                                                      bool searchActive, QStringView query) {
    const ClipboardSearchQuery prepared(query);
    if (!searchActive || prepared.isEmpty()) {
        reset();
        return ClipboardItemSelection(items);
    }
    const QList<ClipboardItem>& searched = m_last.source();
    const bool sameList = items.constData() == searched.constData() &&
                          items.size() == searched.size() && !searched.isEmpty();
    const bool refines = sameList && !m_query.isEmpty() && prepared.lowered().contains(m_query);
    m_last = ClipboardItemSelection(
        items, matchingPositions(items, prepared, refines ? m_last.positions() : nullptr));
    m_query = prepared.lowered();
    return m_last;
}

void ClipboardSearchSession::reset() {
    m_last = ClipboardItemSelection();
    m_query.clear();
}

} // namespace quillet
