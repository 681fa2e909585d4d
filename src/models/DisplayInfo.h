#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

namespace quillet {

// The primary display as the screen-geometry query reports it, in logical pixels of the global
// screen space (origin top-left, y downwards).
struct DisplayInfo {
    QSize size;
    // The visible area (without panels and docks), when known.
    std::optional<QPoint> visiblePosition;
    std::optional<QSize> visibleSize;
};

} // namespace quillet
