#include "ui/overlay/ClipboardItemModel.h"

#include "models/ClipboardFileList.h"

#include <QCoreApplication>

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
    case ClipboardItemType::Files:
        return QCoreApplication::translate("ClipboardItemModel", "Files");
    }
    return {};
}

QString ClipboardItemModel::accessibleName(const ClipboardItem& item) {
    // The size the card's footer shows: "29 characters", "640 x 480" (read "640 by 480" from
    // a multiplication sign), a link's host.
    QString size = item.metadata().value_or(QString());
    if (item.type() == ClipboardItemType::Image)
        size.replace(QStringLiteral(" x "), QStringLiteral(" \u00D7 "));
    QString name = kindLabel(item.type());
    if (!size.isEmpty())
        name += QStringLiteral(", ") + size;
    if (item.type() == ClipboardItemType::Files) {
        // The names, not the paths.
        const auto files = item.files() ? ClipboardFileList::fromStored(*item.files())
                                        : std::optional<ClipboardFileList>();
        const QStringList names =
            files ? files->names()
                  : item.text().value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QString listed =
            names.first(std::min<qsizetype>(names.size(), 3)).join(QStringLiteral(", "));
        if (names.size() > 3)
            listed += QStringLiteral(", ") + QChar(0x2026);
        return listed.isEmpty() ? name : name + QStringLiteral(": ") + listed;
    }
    if (item.type() != ClipboardItemType::Text)
        return name;
    QString preview = item.textPrefix(kPreviewLength * 2).left(kPreviewLength * 2).simplified();
    if (preview.size() > kPreviewLength)
        preview = preview.left(kPreviewLength) + QChar(0x2026);
    if (!preview.isEmpty())
        name += QStringLiteral(": ") + preview;
    return name;
}

QString ClipboardItemModel::accessibleDescription(const ClipboardItem& item) const {
    QString description =
        QStringLiteral("From ") + item.sourceApp() + QStringLiteral(", ") + item.timestamp(now());
    if (item.boardId())
        description += QStringLiteral(", pinned");
    if (item.fromSelection())
        description += QStringLiteral(", ") + tr("From the selection");
    return description;
}

int ClipboardItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant ClipboardItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const ClipboardItem& item = m_items.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return accessibleName(item);
    if (role == Qt::AccessibleDescriptionRole)
        return accessibleDescription(item);
    if (role == Qt::ToolTipRole)
        return accessibleName(item) + QStringLiteral("\n") + accessibleDescription(item);
    return {};
}

} // namespace quillet
