#pragma once

#include "utils/ClipboardItemSelection.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

namespace quillet {

class Clock;

// The entries of the strip, in display order, with the one drawn as selected.
class ClipboardItemModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ClipboardItemModel(const Clock& clock, QObject* parent = nullptr);

    void setItems(ClipboardItemSelection items, std::optional<QString> selectedId, bool isHistory);
    // The same list with more entries after those shown (a search answered further): they are
    // added after the others, which stay as they are.
    void extendItems(ClipboardItemSelection items);
    // Moves the selection frame without touching the list.
    void setSelectedId(std::optional<QString> selectedId);
    const ClipboardItem& itemAt(int row) const { return m_items.at(row); }
    const ClipboardItemSelection& items() const { return m_items; }
    const std::optional<QString>& selectedId() const { return m_selectedId; }
    bool isHistory() const { return m_isHistory; }
    bool isSelected(int row) const;
    DateTime now() const;

    // What a screen reader says for a card: its kind and content ("Text, 29 characters: the
    // first words", "Image, 640 × 480", "Link, example.org"), then where and when it was copied
    // ("From Firefox, 5 minutes ago, pinned").
    static QString accessibleName(const ClipboardItem& item);
    QString accessibleDescription(const ClipboardItem& item) const;
    static QString kindLabel(ClipboardItemType type);
    // The footer's size in the reader's language: "1.234 Zeichen", "640 × 480", "3 Dateien", a
    // link's host.
    static QString sizeLabel(const ClipboardItem& item);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const Clock& m_clock;
    ClipboardItemSelection m_items;
    std::optional<QString> m_selectedId;
    bool m_isHistory = true;
};

} // namespace quillet
