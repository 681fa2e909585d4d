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
constexpr char kKeymap[] = "xkb_keymap {\n"
                           "xkb_keycodes \"quillet\" {\n"
                           "    minimum = 8;\n"
                           "    maximum = 255;\n"
                           "    <LCTL> = 37;\n"
                           "    <LFSH> = 50;\n"
                           "    <AB04> = 55;\n"
                           "    <INS> = 118;\n"
                           "};\n"
                           "xkb_types \"quillet\" {\n"
                           "    type \"ONE_LEVEL\" {\n"
                           "        modifiers = none;\n"
                           "        level_name[Level1] = \"Any\";\n"
                           "    };\n"
                           "    type \"TWO_LEVEL\" {\n"
                           "        modifiers = Shift;\n"
                           "        map[Shift] = Level2;\n"
                           "        level_name[Level1] = \"Base\";\n"
                           "        level_name[Level2] = \"Shift\";\n"
                           "    };\n"
                           "    type \"ALPHABETIC\" {\n"
                           "        modifiers = Shift+Lock;\n"
                           "        map[Shift] = Level2;\n"
                           "        map[Lock] = Level2;\n"
                           "        level_name[Level1] = \"Base\";\n"
                           "        level_name[Level2] = \"Caps\";\n"
                           "    };\n"
                           "};\n"
                           "xkb_compatibility \"quillet\" {\n"
                           "    interpret Control_L { action = SetMods(modifiers = Control); };\n"
                           "    interpret Shift_L { action = SetMods(modifiers = Shift); };\n"
                           "};\n"
                           "xkb_symbols \"quillet\" {\n"
                           "    key <LCTL> { [ Control_L ] };\n"
                           "    key <LFSH> { [ Shift_L ] };\n"
                           "    key <AB04> { type = \"ALPHABETIC\", [ v, V ] };\n"
                           "    key <INS> { [ Insert ] };\n"
                           "    modifier_map Control { <LCTL> };\n"
                           "    modifier_map Shift { <LFSH> };\n"
                           "};\n"
                           "};\n";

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
