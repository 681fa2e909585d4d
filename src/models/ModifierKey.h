#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quillet {

// Modifiers of a shortcut, in declaration order (the order a recorded shortcut lists them).
enum class ModifierKey { Alt, CapsLock, Control, Fn, Meta, Shift };

constexpr std::array<ModifierKey, 6> kAllModifierKeys = {
    ModifierKey::Alt, ModifierKey::CapsLock, ModifierKey::Control,
    ModifierKey::Fn,  ModifierKey::Meta,     ModifierKey::Shift};

// The stored name: "alt", "capsLock", "control", "fn", "meta", "shift".
QString modifierKeyName(ModifierKey key);
std::optional<ModifierKey> modifierKeyFromName(QStringView name);
// The word in shortcut labels, through this platform's labels ("Super" for meta, "Alt" for alt).
QString modifierKeyWord(ModifierKey key);
// Whether the physical key with this usage code is one of the modifier's own keys.
bool modifierHasPhysicalKey(ModifierKey modifier, quint32 usageCode);

} // namespace quillet
