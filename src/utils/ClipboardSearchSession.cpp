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
    // Typed on at the end: a match can begin no earlier than the last query's did.
    const bool resumes = refines && prepared.lowered().startsWith(m_query);
    const QList<ClipboardItem>& items = entries.source();
    std::vector<quint32> starts;
    m_last = ClipboardItemSelection(
        items,
        matchingPositions(items, prepared, refines ? m_last.positions() : entries.positions(),
                          resumes ? &m_starts : nullptr, &starts));
    m_starts = std::move(starts);
    m_entries = entries;
    m_query = prepared.lowered();
    return m_last;
}

void ClipboardSearchSession::reset() {
    m_entries = ClipboardItemSelection();
    m_last = ClipboardItemSelection();
    m_starts.clear();
    m_query.clear();
}

} // namespace quillet
