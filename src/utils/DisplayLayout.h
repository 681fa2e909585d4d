#pragma once

#include "models/DisplayInfo.h"

#include <QRect>

namespace quillet::displayLayout {

constexpr int kOverlayHeight = 264;
// The overlay reaches this far below the bottom of the visible area.
constexpr int kOverlayBottomOverhang = 4;
constexpr QSize kSettingsSize{720, 520};

// The display's visible area; position and size fall back (to the origin, to the full size)
// independently.
QRect usableArea(const DisplayInfo& display);

QRect overlayBoundsForArea(QPoint origin, QSize size);
QRect centeredBoundsForArea(QPoint origin, QSize size);
QRect overlayBounds(const DisplayInfo& display);
QRect centeredBounds(const DisplayInfo& display);

} // namespace quillet::displayLayout
