#pragma once

class QWidget;

namespace quillet {

// Whether `candidate`'s window is `window` itself or a menu or dialog opened over it (a window
// whose parent chain leads to it).
bool belongsToWindow(const QWidget* candidate, const QWidget& window);

} // namespace quillet
