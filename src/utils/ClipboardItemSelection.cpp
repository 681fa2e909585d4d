/*
 * Holds a shared list and, optionally, a shared read-only vector of positions into it: without
 * positions every entry is selected, with them each row maps through the vector to the list.
 */
#include "utils/ClipboardItemSelection.h"

namespace quillet {

ClipboardItemSelection::ClipboardItemSelection(QList<ClipboardItem> items)
    : m_items(std::move(items)) {
}

ClipboardItemSelection::ClipboardItemSelection(QList<ClipboardItem> items,
                                               std::vector<quint32> positions)
    : m_items(std::move(items))
    , m_positions(std::make_shared<const std::vector<quint32>>(std::move(positions))) {
}

qsizetype ClipboardItemSelection::size() const {
    return m_positions ? qsizetype(m_positions->size()) : m_items.size();
}

QList<ClipboardItem> ClipboardItemSelection::toList() const {
    // Without positions every entry is selected, so the list is returned as it is.
    if (!m_positions)
        return m_items;
    QList<ClipboardItem> out;
    out.reserve(size());
    for (const quint32 position : *m_positions)
        out.append(m_items.at(position));
    return out;
}

} // namespace quillet
