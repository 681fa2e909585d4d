/*
 * Compares by physical usage code and demands the exact modifier set: a Repeat or Up event never
 * matches. Each of meta, shift, control and alt must be listed exactly when it is held, so an
 * extra held modifier fails the match. A shortcut that lists Caps Lock never matches.
 */
#include "utils/AppHotkeyMatching.h"

#include <algorithm>

namespace quillet {

bool matchesAppHotkey(const AppKeyEvent& event, const HeldModifiers& held,
                      const AppHotkey& hotkey) {
    if (event.phase != AppKeyEvent::Phase::Down)
        return false;
    if (event.usageCode != hotkey.key().usageCode())
        return false;
    const auto& mods = hotkey.modifiers();
    const auto lists = [&mods](ModifierKey m) {
        return std::find(mods.begin(), mods.end(), m) != mods.end();
    };
    const std::pair<ModifierKey, bool> checks[] = {{ModifierKey::Meta, held.meta},
                                                   {ModifierKey::Shift, held.shift},
                                                   {ModifierKey::Control, held.control},
                                                   {ModifierKey::Alt, held.alt}};
    for (const auto& [modifier, isHeld] : checks) {
        if (lists(modifier) != isHeld)
            return false;
    }
    // Reached only after the key and all four modifiers agree.
    return !lists(ModifierKey::CapsLock);
}

} // namespace quillet
