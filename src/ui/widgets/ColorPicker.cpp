/*
 * Draws the palette as a grid whose column count follows the width. circleRect is the single
 * source of the positions, used both to paint and to hit-test on release, so what is drawn and
 * what is clicked agree. heightForWidth tells the layout how many lines the width needs.
 * setSelected emits changed only when the value differs.
 */
#include "ui/widgets/ColorPicker.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace quillet {

namespace {

constexpr int kCircle = 28;
constexpr int kSpace = 8;

} // namespace

ColorPicker::ColorPicker(quint32 selected, QWidget* parent)
    : QWidget(parent)
    , m_selected(selected) {
    setObjectName(QStringLiteral("colorPicker"));
    setAccessibleName(tr("Color"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int ColorPicker::ringedIndex() const {
    // An exact value match; a colour outside the palette gives -1, and then no ring is drawn.
    const auto it = std::find(kBoardPalette.begin(), kBoardPalette.end(), m_selected);
    return it == kBoardPalette.end() ? -1 : static_cast<int>(it - kBoardPalette.begin());
}

void ColorPicker::setSelected(quint32 color) {
    if (m_selected == color)
        return;
    m_selected = color;
    update();
    // A click on the circle already selected emits nothing, because of the early return above.
    Q_EMIT changed(color);
}

int ColorPicker::perLine(int width) const {
    // Example: width 140 gives (140 + 8) / 36 = 4 circles a line; never fewer than 1, however
    // narrow the widget.
    return std::max(1, (width + kSpace) / (kCircle + kSpace));
}

int ColorPicker::heightForWidth(int width) const {
    const int lines =
        (static_cast<int>(kBoardPalette.size()) + perLine(width) - 1) / perLine(width);
    return lines * kCircle + (lines - 1) * kSpace;
}

QSize ColorPicker::sizeHint() const {
    const int n = static_cast<int>(kBoardPalette.size());
    // Everything on one line: 8 × 28 + 7 × 8 = 280 px.
    return {n * kCircle + (n - 1) * kSpace, kCircle};
}

QRect ColorPicker::circleRect(int index) const {
    const int n = perLine(width());
    return {(index % n) * (kCircle + kSpace), (index / n) * (kCircle + kSpace), kCircle, kCircle};
}

void ColorPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int ringed = ringedIndex();
    for (int i = 0; i < static_cast<int>(kBoardPalette.size()); ++i) {
        // The ring is inset 1 px, and the fill a further 3 px, which leaves a gap between them.
        const QRectF r = QRectF(circleRect(i)).adjusted(1, 1, -1, -1);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(kBoardPalette[static_cast<size_t>(i)]));
        p.drawEllipse(r.adjusted(3, 3, -3, -3));
        if (i == ringed) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(255, 255, 255, 217), 2));
            p.drawEllipse(r);
        }
    }
}

void ColorPicker::mouseReleaseEvent(QMouseEvent* event) {
    for (int i = 0; i < static_cast<int>(kBoardPalette.size()); ++i) {
        // The full 28 × 28 square is the hit area; a release outside every circle changes nothing.
        if (circleRect(i).contains(event->position().toPoint())) {
            setSelected(kBoardPalette[static_cast<size_t>(i)]);
            return;
        }
    }
}

} // namespace quillet
