/*
 * A horizontal slider with five positions that changes value only on deliberate input, and passes
 * wheel events on until it has the focus.
 */
#include "ui/settings/RetentionSlider.h"

#include <QWheelEvent>

namespace quillet {

RetentionSlider::RetentionSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent) {
    setRange(0, 4);
    setPageStep(1);
    setTickPosition(QSlider::TicksBelow);
    // Without tracking, valueChanged fires once when a drag is released rather than at every
    // position passed.
    setTracking(false);
    setFocusPolicy(Qt::StrongFocus); // not the wheel
}

void RetentionSlider::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore(); // the page scrolls instead
        return;
    }
    QSlider::wheelEvent(event);
}

} // namespace quillet
