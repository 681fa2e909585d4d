/*
 * Holds the strip's entries as a flat list model, together with the id of the one drawn as
 * selected, for the card delegate and for assistive tools. setItems swaps in a whole new list
 * through a model reset. extendItems adds rows after those already shown and reports them as an
 * insertion. setSelectedId changes no rows and only reports every row's data as changed, so each
 * card redraws its frame. data answers the display, accessible-text, description and tooltip roles
 * by combining kindLabel, sizeLabel and a text or file-name preview, and the description uses the
 * injected clock to give each entry's age.
 */
#include "ui/overlay/ClipboardItemModel.h"

#include "core/Clock.h"

#include <limits>

namespace quillet {

namespace {

// The length of a text preview in an accessible name. Up to twice this many characters are taken
// and whitespace-simplified, then cut to this many plus an ellipsis.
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
    // A list that is no longer than the one shown is swapped in without any signal, so views see
    // no change. The shown entries are taken to be an unchanged prefix of the new list.
    if (items.size() <= shown) {
        m_items = std::move(items);
        return;
    }
    // With 5 rows shown and 8 given, rows 5 to 7 are reported as inserted and rows 0 to 4 are left
    // alone.
    beginInsertRows({}, int(shown), int(items.size() - 1));
    m_items = std::move(items);
    endInsertRows();
}

void ClipboardItemModel::setSelectedId(std::optional<QString> selectedId) {
    // An unchanged id emits nothing. Otherwise every row is reported, because the previously
    // selected row is not tracked.
    if (m_selectedId == selectedId)
        return;
    m_selectedId = std::move(selectedId);
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}

bool ClipboardItemModel::isSelected(int row) const {
    // False when nothing is selected. `row` must be a valid row, since at() does not check it.
    return m_selectedId && m_items.at(row).id() == *m_selectedId;
}

DateTime ClipboardItemModel::now() const {
    return m_clock.now();
}

QString ClipboardItemModel::kindLabel(ClipboardItemType type) {
    switch (type) {
    case ClipboardItemType::Image:
        return tr("Image");
    case ClipboardItemType::Link:
        return tr("Link");
    case ClipboardItemType::Text:
        return tr("Text");
    case ClipboardItemType::Files:
        return tr("Files");
    }
    // Reached only for a value that none of the cases match, which gives an empty label.
    return {};
}

QString ClipboardItemModel::sizeLabel(const ClipboardItem& item) {
    // The stored form is written in English ("1,234 characters", "640 x 480", "3 files"); the
    // card shows it in the reader's language and number form.
    QString stored = item.metadata().value_or(QString());
    // "640 x 480" becomes "640 × 480". A stored form without " x " comes back unchanged.
    if (item.type() == ClipboardItemType::Image)
        return stored.replace(QStringLiteral(" x "), QStringLiteral(" \u00D7 "));
    // Other kinds, such as a link with its host, are shown as stored.
    if (item.type() != ClipboardItemType::Text && item.type() != ClipboardItemType::Files)
        return stored;
    const qsizetype space = stored.indexOf(QLatin1Char(' '));
    bool isNumber = false;
    // For "1,234 characters", left(space) gives "1,234", removing the comma gives "1234", and the
    // count is 1234. tr with %Ln then prints it in the reader's number form and plural.
    const qint64 count = stored.left(space).remove(QLatin1Char(',')).toLongLong(&isNumber);
    // The stored text comes back as is when it has no space (including empty metadata), when it
    // does not start with a number, or when the count does not fit the int that %Ln takes.
    if (space < 0 || !isNumber || count > std::numeric_limits<int>::max())
        return stored;
    const int n = static_cast<int>(count);
    return item.type() == ClipboardItemType::Files ? tr("%Ln files", nullptr, n)
                                                   : tr("%Ln characters", nullptr, n);
}

QString ClipboardItemModel::accessibleName(const ClipboardItem& item) {
    // The size the card's footer shows: "29 characters", "640 × 480" (read "640 by 480" from
    // a multiplication sign), a link's host.
    const QString size = sizeLabel(item);
    QString name = kindLabel(item.type());
    if (!size.isEmpty())
        name += QStringLiteral(", ") + size;
    if (item.type() == ClipboardItemType::Files) {
        // The names, not the paths.
        const QStringList names = item.fileNames();
        // At most three names are listed. With five files this gives "Files, 5 files: a, b, c, …".
        QString listed =
            names.first(std::min<qsizetype>(names.size(), 3)).join(QStringLiteral(", "));
        if (names.size() > 3)
            listed += QStringLiteral(", ") + QChar(0x2026);
        return listed.isEmpty() ? name : name + QStringLiteral(": ") + listed;
    }
    if (item.type() != ClipboardItemType::Text)
        return name;
    // The prefix is capped at 120 characters before simplified() collapses whitespace and line
    // breaks, so a long entry is never simplified whole.
    QString preview = item.textPrefix(kPreviewLength * 2).left(kPreviewLength * 2).simplified();
    if (preview.size() > kPreviewLength)
        preview = preview.left(kPreviewLength) + QChar(0x2026);
    if (!preview.isEmpty())
        name += QStringLiteral(": ") + preview;
    return name;
}

QString ClipboardItemModel::accessibleDescription(const ClipboardItem& item) const {
    const QString age = item.timestamp(now());
    // An entry with a board id counts as pinned.
    QString description = item.boardId() ? tr("From %1, %2, pinned").arg(item.sourceApp(), age)
                                         : tr("From %1, %2").arg(item.sourceApp(), age);
    if (item.fromSelection())
        description += QStringLiteral(", ") + tr("From the selection");
    return description;
}

int ClipboardItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant ClipboardItemModel::data(const QModelIndex& index, int role) const {
    // A stale index past the list's end yields an empty value rather than an out-of-range access.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const ClipboardItem& item = m_items.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return accessibleName(item);
    if (role == Qt::AccessibleDescriptionRole)
        return accessibleDescription(item);
    // The tooltip is the name and the description on two lines.
    if (role == Qt::ToolTipRole)
        return accessibleName(item) + QStringLiteral("\n") + accessibleDescription(item);
    return {};
}

} // namespace quillet
