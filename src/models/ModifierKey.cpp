/*
 * Converts modifiers between the enum, their stored names, the words shown in shortcut labels, and
 * the physical keys that count as each one. A name is read back by searching kAllModifierKeys for
 * the modifier whose stored name matches, so modifierKeyName is the one place stored names are
 * defined.
 */
#include "models/ModifierKey.h"

#include "core/PlatformLabels.h"
#include "models/PhysicalKey.h"

namespace quillet {

QString modifierKeyName(ModifierKey key) {
    switch (key) {
    case ModifierKey::Alt:
        return QStringLiteral("alt");
    case ModifierKey::CapsLock:
        return QStringLiteral("capsLock");
    case ModifierKey::Control:
        return QStringLiteral("control");
    case ModifierKey::Fn:
        return QStringLiteral("fn");
    case ModifierKey::Meta:
        return QStringLiteral("meta");
    case ModifierKey::Shift:
        // Shift breaks out so that the return after the switch covers it and any value outside the
        // enum, which gives every path a return.
        break;
    }
    return QStringLiteral("shift");
}

std::optional<ModifierKey> modifierKeyFromName(QStringView name) {
    for (ModifierKey key : kAllModifierKeys) {
        // The match is exact and case-sensitive: "Shift" finds nothing and gives nullopt.
        if (name == modifierKeyName(key))
            return key;
    }
    return std::nullopt;
}

QString modifierKeyWord(ModifierKey key) {
    switch (key) {
    case ModifierKey::Alt:
        return PlatformLabels::optionWord();
    case ModifierKey::CapsLock:
        return QStringLiteral("Caps Lock");
    case ModifierKey::Control:
        return QStringLiteral("Ctrl");
    case ModifierKey::Fn:
        return QStringLiteral("Fn");
    case ModifierKey::Meta:
        return PlatformLabels::commandWord();
    case ModifierKey::Shift:
        break;
    }
    return QStringLiteral("Shift");
}

bool modifierHasPhysicalKey(ModifierKey modifier, quint32 code) {
    using namespace usage;
    switch (modifier) {
    case ModifierKey::Alt:
        // Both the left and the right key count for alt, control, meta and shift; caps lock and fn
        // each have a single code.
        return code == kAltLeft || code == kAltRight;
    case ModifierKey::CapsLock:
        return code == kCapsLock;
    case ModifierKey::Control:
        return code == kControlLeft || code == kControlRight;
    case ModifierKey::Fn:
        return code == kFn;
    case ModifierKey::Meta:
        return code == kMetaLeft || code == kMetaRight;
    case ModifierKey::Shift:
        break;
    }
    return code == kShiftLeft || code == kShiftRight;
}

} // namespace quillet
