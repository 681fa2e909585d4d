#pragma once

#include "models/AppHotkey.h"

namespace quillet {

// A key event of the application's own window, by physical key.
struct AppKeyEvent {
    enum class Phase { Down, Repeat, Up };
    Phase phase = Phase::Down;
    quint32 usageCode = 0;
    // The characters the key produces, if any.
    QString text;
};

// Which modifiers the hardware keyboard reports as held (either side).
struct HeldModifiers {
    bool meta = false;
    bool shift = false;
    bool control = false;
    bool alt = false;
};

// Whether a key event matches an in-app shortcut: a key-down of the shortcut's key with exactly
// its meta, shift, control and alt modifiers held. Caps Lock shortcuts never match; Fn is ignored.
bool matchesAppHotkey(const AppKeyEvent& event, const HeldModifiers& held, const AppHotkey& hotkey);

} // namespace quillet
