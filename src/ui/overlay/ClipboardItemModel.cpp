#include "ui/overlay/ClipboardItemModel.h"

#include "core/Clock.h"

namespace quillet {

namespace {

constexpr qsizetype kPreviewLength = 60;

} // namespace

ClipboardItemModel::ClipboardItemModel(const Clock& clock, QObject* parent)
    : QAbstractListModel(parent)
    , m_clock(clock) {
}

void ClipboardItemModel::setItems(ClipboardItemSelection items, std::optional<QString> selectedId,
                                  bool isHistory) {
    beginResetModel();
    m_items = std::move(items);
    m_selectedId = std::move(selectedId);
    m_isHistory = isHistory;
    endResetModel();
}

void ClipboardItemModel::extendItems(ClipboardItemSelection items) {
    const qsizetype shown = m_items.size();
    if (items.size() <= shown) {
        m_items = std::move(items);
        return;
    }
    beginInsertRows({}, int(shown), int(items.size() - 1));
    m_items = std::move(items);
    endInsertRows();
}

void ClipboardItemModel::setSelectedId(std::optional<QString> selectedId) {
    if (m_selectedId == selectedId)
        return;
    m_selectedId = std::move(selectedId);
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

bool ClipboardItemModel::isSelected(int row) const {
    return m_selectedId && m_items.at(row).id() == *m_selectedId;
}

DateTime ClipboardItemModel::now() const {
    return m_clock.now();
}

QString ClipboardItemModel::kindLabel(ClipboardItemType type) {
    switch (type) {
    case ClipboardItemType::Image:
        return QStringLiteral("Image");
    case ClipboardItemType::Link:
        return QStringLiteral("Link");
    case ClipboardItemType::Text:
        return QStringLiteral("Text");
    }
    return {};
}

QString ClipboardItemModel::accessibleText(const ClipboardItem& item) const {
    QString preview;
    switch (item.type()) {
    case ClipboardItemType::Text:
        preview = item.textPrefix(kPreviewLength * 2);
        break;
    case ClipboardItemType::Link:
        preview = item.url().value_or(QString());
        break;
    case ClipboardItemType::Image:
        preview = item.metadata().value_or(QString());
        break;
    }
    preview = preview.left(kPreviewLength * 2).simplified();
    if (preview.size() > kPreviewLength)
        preview = preview.left(kPreviewLength) + QChar(0x2026);
    QString text = kindLabel(item.type()) + QStringLiteral(", ") + item.timestamp(now());
    if (!preview.isEmpty())
        text += QStringLiteral(": ") + preview;
    if (item.boardId())
        text += QStringLiteral(" (pinned)");
    return text;
}

int ClipboardItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant ClipboardItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return accessibleText(m_items.at(index.row()));
    return {};
}

} // namespace quillet
