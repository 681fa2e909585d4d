/*
 * Places windows within a display's visible area: the overlay as a full-width strip along its
 * bottom, and the settings window at a fixed size in its middle.
 */
#include "utils/DisplayLayout.h"

namespace quillet::displayLayout {

QRect usableArea(const DisplayInfo& display) {
    return {display.visiblePosition.value_or(QPoint(0, 0)),
            display.visibleSize.value_or(display.size)};
}

QRect overlayBoundsForArea(QPoint origin, QSize size) {
    // An area at y 0 that is 1080 high gives top 1080 − 264 + 4 = 820, so the strip ends 4 past
    // the area.
    const int top = origin.y() + size.height() - kOverlayHeight + kOverlayBottomOverhang;
    return {origin.x(), top, size.width(), kOverlayHeight};
}

QRect centeredBoundsForArea(QPoint origin, QSize size) {
    const int left = origin.x() + (size.width() - kSettingsSize.width()) / 2;
    const int top = origin.y() + (size.height() - kSettingsSize.height()) / 2;
    return {QPoint(left, top), kSettingsSize};
}

QRect overlayBounds(const DisplayInfo& display) {
    const QRect area = usableArea(display);
    return overlayBoundsForArea(area.topLeft(), area.size());
}

QRect centeredBounds(const DisplayInfo& display) {
    const QRect area = usableArea(display);
    return centeredBoundsForArea(area.topLeft(), area.size());
}

} // namespace quillet::displayLayout
