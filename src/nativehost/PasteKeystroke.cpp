#include "nativehost/PasteKeystroke.h"

#include <optional>

namespace quillet {

namespace {

// Linux input event codes (linux/input-event-codes.h).
constexpr uint32_t kLeftControl = 29;
constexpr uint32_t kLeftShift = 42;
constexpr uint32_t kV = 47;
constexpr uint32_t kInsert = 110;

std::optional<uint32_t> modifierOf(uint32_t key) {
    switch (key) {
    case kLeftControl:
        return PasteKeystroke::kControlMask;
    case kLeftShift:
        return PasteKeystroke::kShiftMask;
    default:
        return std::nullopt;
    }
}

// xkb numbers keys 8 above the Linux codes. Self-contained (no includes), so that neither the
// compositor nor the program that receives the keys needs the system's keyboard data for it.
constexpr char kKeymap[] = R"(xkb_keymap {
xkb_keycodes "quillet" {
    minimum = 8;
    maximum = 255;
    <LCTL> = 37;
    <LFSH> = 50;
    <AB04> = 55;
    <INS> = 118;
};
xkb_types "quillet" {
    type "ONE_LEVEL" {
        modifiers = none;
        level_name[Level1] = "Any";
    };
    type "TWO_LEVEL" {
        modifiers = Shift;
        map[Shift] = Level2;
        level_name[Level1] = "Base";
        level_name[Level2] = "Shift";
    };
    type "ALPHABETIC" {
        modifiers = Shift+Lock;
        map[Shift] = Level2;
        map[Lock] = Level2;
        level_name[Level1] = "Base";
        level_name[Level2] = "Caps";
    };
};
xkb_compatibility "quillet" {
    interpret Control_L { action = SetMods(modifiers = Control); };
    interpret Shift_L { action = SetMods(modifiers = Shift); };
};
xkb_symbols "quillet" {
    key <LCTL> { [ Control_L ] };
    key <LFSH> { [ Shift_L ] };
    key <AB04> { type = "ALPHABETIC", [ v, V ] };
    key <INS> { [ Insert ] };
    modifier_map Control { <LCTL> };
    modifier_map Shift { <LFSH> };
};
};
)";

} // namespace

std::vector<PasteKeystroke::Step> PasteKeystroke::steps(PasteKeys keys) {
    std::vector<uint32_t> chord;
    switch (keys) {
    case PasteKeys::ControlV:
        chord = {kLeftControl, kV};
        break;
    case PasteKeys::ControlShiftV:
        chord = {kLeftControl, kLeftShift, kV};
        break;
    case PasteKeys::ShiftInsert:
        chord = {kLeftShift, kInsert};
        break;
    }
    std::vector<Step> out;
    uint32_t held = 0;
    for (uint32_t key : chord) {
        held |= modifierOf(key).value_or(0);
        out.push_back({key, true, held});
    }
    for (auto it = chord.rbegin(); it != chord.rend(); ++it) {
        held &= ~modifierOf(*it).value_or(0);
        out.push_back({*it, false, held});
    }
    return out;
}

QByteArray PasteKeystroke::keymap() {
    // sizeof counts the NUL, which the keymap's size includes.
    return QByteArray(kKeymap, sizeof kKeymap);
}

} // namespace quillet
