#pragma once

#include "models/PasteKeyRules.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace quillet {

// A paste keystroke as a keyboard makes it: the keys pressed in order (modifiers first) and let go
// in reverse, as Linux key codes, with the modifier state after each step. For the Wayland
// protocols that take key codes, and for those that also take a keymap, one that gives these
// keys their usual meaning whatever the user's layout is.
class PasteKeystroke final {
public:
    struct Step {
        uint32_t key = 0;
        bool pressed = false;
        // The modifiers held once this step is made (the xkb masks of Shift and Control).
        uint32_t modifiers = 0;
    };

    static constexpr uint32_t kShiftMask = 1U << 0;
    static constexpr uint32_t kControlMask = 1U << 2;

    PasteKeystroke() = delete;
    static std::vector<Step> steps(PasteKeys keys);
    // A complete xkb keymap (text, ending in a NUL as Wayland keymaps do) with the keys above.
    static QByteArray keymap();
};

} // namespace quillet
