/*
 * Builds and runs the program's own popup menu. The constructor lays out one row per item, with a
 * divider where a run of destructive rows starts, and ties each row's activation to choose(),
 * which records the index and closes the popup. Every hide reaches hideEvent, which emits closed
 * with that index, or -1 if no row was chosen. showPlatformContextMenu places the popup at a
 * window point, awaits closed through QCoro, and only then runs the chosen item's action, so an
 * action never runs while the menu is still open.
 */
#include "ui/platform/PlatformContextMenu.h"

#include "ui/platform/PlatformContextMenuRow.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoro/QCoroSignal>

namespace quillet {

namespace {

const QColor kPanel(0x2A, 0x2A, 0x2E, 0xF5);
const QColor kPanelBorder(255, 255, 255, 30);
const QColor kDivider(255, 255, 255, 36);

class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent) {
        // Nine pixels high with the one-pixel line at y = 4, so it has four pixels of space above
        // and four below.
        setFixedHeight(9);
        setObjectName(QStringLiteral("contextMenuDivider"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Inset by 6 pixels at each side, so the line stops short of the panel's rounded edge.
        p.fillRect(QRect(6, 4, width() - 12, 1), kDivider);
    }
};

} // namespace

PlatformContextMenu::PlatformContextMenu(QWidget* anchor,
                                         const QList<PlatformContextMenuItem>& items)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {
    // A translucent background lets paintEvent draw rounded corners; WA_DeleteOnClose makes the
    // popup delete itself once closed.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(tr("Context menu"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(0);
    const std::vector<bool> dividers = dividersBefore(items);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const PlatformContextMenuItem& item = items[i];
        // The vector has one entry per item, so indexing it with i stays in range.
        if (dividers[static_cast<size_t>(i)])
            layout->addWidget(new Divider(this));
        auto* row = new PlatformContextMenuRow(item.label, item.icon, item.isDestructive,
                                               static_cast<bool>(item.onSelected), this);
        connect(row, &PlatformContextMenuRow::activated, this,
                [this, i] { choose(static_cast<int>(i)); });
        layout->addWidget(row);
    }
    setMinimumWidth(160);
    adjustSize();
}

std::vector<bool> PlatformContextMenu::dividersBefore(const QList<PlatformContextMenuItem>& items) {
    std::vector<bool> out(static_cast<size_t>(items.size()), false);
    // Starts at 1, so the first row never gets a divider; destructive flags [no, no, yes, yes]
    // give [false, false, true, false].
    for (qsizetype i = 1; i < items.size(); ++i)
        out[static_cast<size_t>(i)] = items[i].isDestructive && !items[i - 1].isDestructive;
    return out;
}

void PlatformContextMenu::choose(int row) {
    m_chosen = row;
    // Closing hides the popup, and hideEvent then reports this row through closed.
    close();
}

void PlatformContextMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the one-pixel border on pixel centres so it draws sharp; the
    // corner radius is 8.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(path, kPanel);
    p.setPen(kPanelBorder);
    p.drawPath(path);
}

void PlatformContextMenu::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        // Moves the focus among the rows; disabled rows take no focus and are skipped.
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
    }
    // Home and End: the first and the last row, as in the desktop's menus.
    if (event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        const QList<PlatformContextMenuRow*> rows = findChildren<PlatformContextMenuRow*>();
        if (!rows.isEmpty())
            (event->key() == Qt::Key_Home ? rows.first() : rows.last())
                ->setFocus(Qt::TabFocusReason);
        return;
    }
    QWidget::keyPressEvent(event);
}

void PlatformContextMenu::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Emitted on every hide, including a click outside the popup, where m_chosen is still -1.
    Q_EMIT closed(m_chosen);
}

QCoro::Task<> showPlatformContextMenu(QWidget* anchor, QList<PlatformContextMenuItem> items,
                                      QPoint position, bool focusFirstRow) {
    if (items.isEmpty() || !anchor)
        co_return;
    // A QPointer, since WA_DeleteOnClose deletes the popup after it closes.
    QPointer<PlatformContextMenu> menu = new PlatformContextMenu(anchor, items);
    // Exactly at the point: the panel is not pulled back inside the window.
    menu->move(anchor->window()->mapToGlobal(position));
    menu->show();
    if (focusFirstRow) {
        if (auto* row = menu->findChild<PlatformContextMenuRow*>(); row && row->isEnabled())
            row->setFocus(Qt::TabFocusReason);
    }
    auto closed = qCoro(menu.data(), &PlatformContextMenu::closed);
    const int chosen = co_await closed;
    // -1 fails the first test, so a menu closed without a choice runs nothing; `items` belongs to
    // the coroutine, so the action is still there after the popup has been deleted.
    if (chosen >= 0 && chosen < items.size() && items[chosen].onSelected)
        items[chosen].onSelected();
}

} // namespace quillet
