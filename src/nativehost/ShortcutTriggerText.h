#pragma once

#include "models/HotKeyRecord.h"

#include <QString>

#include <optional>

namespace quillet {

// A shortcut written as other programs read one: the GlobalShortcuts portal's trigger and the
// key bindings of compositors' configuration files. Keys are named as xkb names their symbols.
class ShortcutTriggerText final {
public:
    // The xkb name of the key's symbol without modifiers ("t", "F5", "Return"); null for keys
    // without one here.
    static std::optional<QString> keysymName(quint32 usageCode);
    // "LOGO+SHIFT+t" (the freedesktop shortcuts format the portal reads).
    static QString portalTrigger(const HotKeyRecord& record);
    // "bindsym $mod+Shift+t exec quillet toggle" (sway's default configuration makes $mod the
    // Super key).
    static QString swayBinding(const HotKeyRecord& record);
    // "bind = SUPER SHIFT, T, exec, quillet toggle"
    static QString hyprlandBinding(const HotKeyRecord& record);
};

} // namespace quillet
