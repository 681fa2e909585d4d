#pragma once

#include "models/ClipboardItem.h"

#include <QList>

#include <memory>
#include <vector>

namespace quillet {

// Some entries of a list, in its order — all of them, or those at given positions — without
// copying them: the list is shared, and a search's result is only its positions.
class ClipboardItemSelection final {
public:
    ClipboardItemSelection() = default;
    // Every entry of `items`.
    explicit ClipboardItemSelection(QList<ClipboardItem> items);
    // The entries of `items` at `positions`, which ascend.
    ClipboardItemSelection(QList<ClipboardItem> items, std::vector<quint32> positions);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    const ClipboardItem& at(qsizetype row) const {
        return m_positions ? m_items.at((*m_positions)[size_t(row)]) : m_items.at(row);
    }
    const ClipboardItem& first() const { return at(0); }
    QList<ClipboardItem> toList() const;
    // The same entries of the same list, by identity: neither can have changed since.
    bool sameAs(const ClipboardItemSelection& other) const {
        return m_items.constData() == other.m_items.constData() &&
               m_items.size() == other.m_items.size() && m_positions == other.m_positions;
    }

    // The list selected from, and the positions selected in it (none when all are).
    const QList<ClipboardItem>& source() const { return m_items; }
    const std::vector<quint32>* positions() const { return m_positions.get(); }

private:
    QList<ClipboardItem> m_items;
    std::shared_ptr<const std::vector<quint32>> m_positions;
};

} // namespace quillet
