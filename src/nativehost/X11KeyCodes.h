#pragma once

#include <QtGlobal>

#include <optional>

namespace quillet {

// Physical keys between USB HID usage codes and X11 key codes (Linux input codes + 8, as every
// X server with the evdev rules numbers them).
class X11KeyCodes final {
public:
    static std::optional<quint8> keyCodeForUsage(quint32 usageCode);
    static std::optional<quint32> usageForKeyCode(quint32 keyCode);
};

} // namespace quillet
