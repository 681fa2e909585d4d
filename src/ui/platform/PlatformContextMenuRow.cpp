/*
 * Draws and drives one row of the context menu: an icon and a label, with a highlight while the
 * row is under the mouse or has the focus, red ink for a destructive row and faint ink for a
 * disabled one. A left click released inside the row, or Return or Enter, emits activated, which
 * the menu turns into a choice.
 */
#include "ui/platform/PlatformContextMenuRow.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillet {

namespace {

const QColor kHighlight(0x0A, 0x84, 0xFF);
const QColor kDestructive(0xFF, 0x45, 0x3A);
// A row is 20 pixels high plus 2 above and 2 below, which leaves gaps between the highlights of
// neighbouring rows.
constexpr int kHeight = 20;
constexpr int kSideSpace = 6;
constexpr int kVerticalSpace = 2;
constexpr int kIconSize = 14;
constexpr int kGap = 6;

QFont rowFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(13);
    return font;
}

} // namespace

PlatformContextMenuRow::PlatformContextMenuRow(const QString& label, IconKind icon,
                                               bool destructive, bool enabled, QWidget* parent)
    : QWidget(parent)
    , m_label(label)
    , m_icon(icon)
    , m_destructive(destructive) {
    setObjectName(QStringLiteral("contextMenuRow"));
    setAccessibleName(label);
    setEnabled(enabled);
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

QSize PlatformContextMenuRow::sizeHint() const {
    const int text = QFontMetrics(rowFont(font())).horizontalAdvance(m_label);
    // A label 60 pixels wide gives 6 × 2 + 14 + 6 + 60 = 92 by 24.
    return {kSideSpace * 2 + kIconSize + kGap + text, kHeight + kVerticalSpace * 2};
}

void PlatformContextMenuRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect row = rect().adjusted(0, kVerticalSpace, 0, -kVerticalSpace);
    QColor ink = m_destructive ? kDestructive : QColor(Qt::white);
    if (!isEnabled()) {
        // A disabled row is faint white even when it is destructive, and is never highlighted.
        ink = QColor(255, 255, 255, 64);
    } else if (m_hovered) {
        QPainterPath path;
        path.addRoundedRect(row, 5, 5);
        p.fillPath(path, kHighlight);
        ink = m_destructive ? kDestructive : QColor(Qt::white);
    }
    // Centres the 14-pixel icon in the 20-pixel row: 2 + (20 − 14) / 2 = 5.
    const int iconTop = row.top() + (row.height() - kIconSize) / 2;
    // The icon takes the same ink as the label, through the pixmap cache, at the screen's pixel
    // ratio.
    p.drawPixmap(kSideSpace, iconTop, Icons::pixmap(m_icon, kIconSize, ink, devicePixelRatioF()));
    p.setPen(ink);
    p.setFont(rowFont(font()));
    const QRect textRect(kSideSpace + kIconSize + kGap, row.top(),
                         width() - (kSideSpace * 2 + kIconSize + kGap), row.height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

void PlatformContextMenuRow::setHovered(bool hovered) {
    // Skips the repaint when nothing changed.
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    update();
}

void PlatformContextMenuRow::enterEvent(QEnterEvent*) {
    // Mouse and focus share one flag, so a disabled row never lights up, and leaving with the
    // mouse clears the highlight even while the row keeps the focus.
    setHovered(isEnabled());
}

void PlatformContextMenuRow::leaveEvent(QEvent*) {
    setHovered(false);
}

void PlatformContextMenuRow::focusInEvent(QFocusEvent*) {
    setHovered(isEnabled());
}

void PlatformContextMenuRow::focusOutEvent(QFocusEvent*) {
    setHovered(false);
}

void PlatformContextMenuRow::mouseReleaseEvent(QMouseEvent* event) {
    // Fires only when the button is released inside the row, so dragging off the row before
    // letting go chooses nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT activated();
}

void PlatformContextMenuRow::keyPressEvent(QKeyEvent* event) {
    // Return is the main keyboard's key and Enter the keypad's; both choose the row.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT activated();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quillet
