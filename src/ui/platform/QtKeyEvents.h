#pragma once

#include "utils/AppHotkeyMatching.h"

class QKeyEvent;

namespace quillet {

// A Qt key event by physical key: the X11 key code when the platform gives one, otherwise the
// key's meaning for the common keys.
AppKeyEvent appKeyEventFrom(const QKeyEvent& event);
HeldModifiers heldModifiersFrom(const QKeyEvent& event);

} // namespace quillet
