/*
 * Turns a Qt key event into the program's own key event and held modifiers, so hotkey matching
 * works on physical keys rather than on layout-dependent characters. The X11 key code from the
 * native scan code is tried first. For the common keys, the Qt key is the fallback when there is
 * no scan code or the code is unknown. The phase separates release, auto-repeat and first press.
 * Each of the four modifiers is read straight from the event's modifier flags.
 */
#include "ui/platform/QtKeyEvents.h"

#include "models/PhysicalKey.h"
#include "nativehost/X11KeyCodes.h"

#include <QKeyEvent>

namespace quillet {

namespace {

// Maps Qt keys to usage codes on the keyboard page by range arithmetic, for example Key_C gives
// page | (0x04 + 2) = page | 0x06, and Key_F3 gives page | (0x3A + 2). Any other key yields
// nullopt.
std::optional<quint32> usageForQtKey(int key) {
    constexpr quint32 page = usage::kKeyboardPage;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return page | (0x04 + static_cast<quint32>(key - Qt::Key_A));
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return page | (0x1E + static_cast<quint32>(key - Qt::Key_1));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return page | (0x3A + static_cast<quint32>(key - Qt::Key_F1));
    switch (key) {
    // Key_0 is handled on its own because in this table it comes after 9 (0x27, following 0x1E to
    // 0x26 for 1 to 9), while Qt puts it before Key_1.
    case Qt::Key_0:
        return page | 0x27;
    case Qt::Key_Return:
        return page | 0x28;
    case Qt::Key_Escape:
        return page | 0x29;
    case Qt::Key_Backspace:
        return page | 0x2A;
    case Qt::Key_Tab:
        return page | 0x2B;
    case Qt::Key_Space:
        return page | 0x2C;
    case Qt::Key_Delete:
        return page | 0x4C;
    case Qt::Key_Right:
        return page | 0x4F;
    case Qt::Key_Left:
        return page | 0x50;
    case Qt::Key_Down:
        return page | 0x51;
    case Qt::Key_Up:
        return page | 0x52;
    default:
        return std::nullopt;
    }
}

} // namespace

AppKeyEvent appKeyEventFrom(const QKeyEvent& event) {
    AppKeyEvent out;
    if (event.type() == QEvent::KeyRelease)
        out.phase = AppKeyEvent::Phase::Up;
    else
        out.phase = event.isAutoRepeat() ? AppKeyEvent::Phase::Repeat : AppKeyEvent::Phase::Down;
    std::optional<quint32> usage;
    // A scan code of 0 means the platform gave none, so only the Qt key can be used.
    if (event.nativeScanCode() != 0)
        usage = X11KeyCodes::usageForKeyCode(event.nativeScanCode());
    if (!usage)
        usage = usageForQtKey(event.key());
    // A key found by neither lookup gets usage 0, but its text is still passed on.
    out.usageCode = usage.value_or(0);
    out.text = event.text();
    return out;
}

HeldModifiers heldModifiersFrom(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    HeldModifiers held;
    held.meta = mods.testFlag(Qt::MetaModifier);
    held.shift = mods.testFlag(Qt::ShiftModifier);
    held.control = mods.testFlag(Qt::ControlModifier);
    held.alt = mods.testFlag(Qt::AltModifier);
    return held;
}

} // namespace quillet
