#pragma once

#include <QCoro/QCoroTask>

namespace quillet {

class OverlayWindowService;

// The one guarded start-up step: prepares the window, the global shortcut and the tray's
// requests. When a desktop facility it needs is missing, it logs one line and start-up goes on
// without the overlay (false); any other failure is passed on.
QCoro::Task<bool> initializeOverlayGuarded(OverlayWindowService& overlay);

} // namespace quillet
