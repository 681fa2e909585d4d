#include "utils/ClipboardSearchSession.h"

#include "utils/ClipboardItemFilter.h"

namespace quillet {

QList<ClipboardItem> ClipboardSearchSession::filter(const QList<ClipboardItem>& items,
                                                    bool searchActive, QStringView query) {
    const ClipboardSearchQuery prepared(query);
    if (!searchActive || prepared.isEmpty()) {
        reset();
        return items;
    }
    const bool sameList = items.constData() == m_source.constData() &&
                          items.size() == m_source.size() && !m_source.isEmpty();
    const bool refines = sameList && !m_query.isEmpty() && prepared.lowered().contains(m_query);
    const QList<ClipboardItem>& candidates = refines ? m_result : items;
    QList<ClipboardItem> result = matchingItems(candidates, prepared);
    m_source = items;
    m_query = prepared.lowered();
    m_result = result;
    return result;
}

void ClipboardSearchSession::reset() {
    m_source.clear();
    m_query.clear();
    m_result.clear();
}

} // namespace quillet
