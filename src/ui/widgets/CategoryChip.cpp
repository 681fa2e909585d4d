/*
 * Paints one chip and turns mouse and key input into clicked and menuRequested. A left press on a
 * board chip starts the single-shot m_longPress timer. If it fires before the release, it sets
 * m_longPressed and asks for the menu, and the release then stops the timer without a click.
 * sizeHint and paintEvent share one horizontal layout (10 px, mark, 6 px gap, label, 10 px) and
 * labelFont, so selecting a chip changes its width. History chips never ask for the menu.
 */
#include "ui/widgets/CategoryChip.h"

#include "ui/platform/Icons.h"
#include "ui/platform/OverlayPalette.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillet {

namespace {

// Size of the history chip's clock icon, and the diameter of a board chip's colour dot.
constexpr int kMarkSize = 14;
constexpr int kDot = 8;

} // namespace

CategoryChip::CategoryChip(ClipboardCategory category, bool selected, QWidget* parent)
    : QWidget(parent)
    , m_category(std::move(category))
    , m_selected(selected) {
    setObjectName(m_category.isHistory ? QStringLiteral("historyChip")
                                       : QStringLiteral("boardChip"));
    // Screen readers hear ", selected" on the selected chip; setSelected refreshes the name the
    // same way.
    setAccessibleName(m_selected ? tr("%1, selected").arg(m_category.label) : m_category.label);
    setAccessibleDescription(m_category.isHistory ? tr("Category") : tr("Board"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        m_longPressed = true;
        Q_EMIT menuRequested(m_category);
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CategoryChip::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    setAccessibleName(m_selected ? tr("%1, selected").arg(m_category.label) : m_category.label);
    // The bold label of a selected chip is wider, so the layout must ask for the size again.
    updateGeometry();
    update();
}

QFont CategoryChip::labelFont() const {
    QFont f = font();
    f.setPixelSize(12);
    // Demi-bold when selected, which widens the text measured in sizeHint.
    f.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    return f;
}

QSize CategoryChip::sizeHint() const {
    const int text = QFontMetrics(labelFont()).horizontalAdvance(m_category.label);
    const int mark = m_category.isHistory ? kMarkSize : kDot;
    // Example: a board chip whose label measures 40 px is 10 + 8 + 6 + 40 + 10 = 74 px wide; every
    // chip is 28 px tall.
    return {10 + mark + 6 + text + 10, 6 + 16 + 6};
}

void CategoryChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_selected) {
        QPainterPath bg;
        bg.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(bg, QColor(255, 255, 255, 31));
    }
    if (hasFocus()) {
        p.setPen(QPen(QColor::fromRgb(OverlayPalette::kFocusRing), 1.5));
        p.setBrush(Qt::NoBrush);
        // Inset by 1 px with radius 7 so the ring sits inside the 8 px rounded selection
        // background.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
    }
    int x = 10;
    if (m_category.isHistory) {
        p.drawPixmap(x, (height() - kMarkSize) / 2,
                     Icons::pixmap(IconKind::Clock, kMarkSize, QColor(255, 255, 255, 178),
                                   devicePixelRatioF()));
        x += kMarkSize;
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(m_category.color));
        p.drawEllipse(QRectF(x, (height() - kDot) / 2.0, kDot, kDot));
        x += kDot;
    }
    x += 6;
    p.setPen(QColor::fromRgba(m_selected ? OverlayPalette::kSelectedChipText
                                         : OverlayPalette::kChipText));
    p.setFont(labelFont());
    // The label fills the space from x to the right edge, centred vertically.
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft,
               m_category.label);
}

void CategoryChip::mousePressEvent(QMouseEvent* event) {
    // Cleared on each press so a long press that came before does not swallow the next click.
    m_longPressed = false;
    if (event->button() == Qt::LeftButton && !m_category.isHistory)
        m_longPress.start();
    if (event->button() == Qt::RightButton && !m_category.isHistory)
        Q_EMIT menuRequested(m_category);
}

void CategoryChip::keyPressEvent(QKeyEvent* event) {
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT clicked(m_category.id);
    } else if (menuKey && !m_category.isHistory) {
        Q_EMIT menuRequested(m_category);
    } else {
        // Other keys, Tab among them, go on to the default handling.
        QWidget::keyPressEvent(event);
    }
}

void CategoryChip::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Repaints so the focus ring appears or goes away.
    update();
}

void CategoryChip::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void CategoryChip::mouseReleaseEvent(QMouseEvent* event) {
    // The timer always stops on release. A click needs the left button, no long press, and a
    // release inside the chip, so dragging out of the chip cancels it.
    m_longPress.stop();
    if (event->button() == Qt::LeftButton && !m_longPressed &&
        rect().contains(event->position().toPoint())) {
        Q_EMIT clicked(m_category.id);
    }
}

} // namespace quillet
