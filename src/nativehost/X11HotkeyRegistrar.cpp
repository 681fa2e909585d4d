/*
 * Turns each registered shortcut into passive key grabs on the X root window and sends the key
 * events Qt receives back to the registered callbacks. registerHotKey maps the record's HID usage
 * to an X key code and its modifiers to an X mask. It grabs the combination only if no
 * registration already holds it, then appends a Grab entry. unregisterHotKey removes one entry and
 * releases the server grab once no entry uses that combination. The constructor installs the
 * object as a native event filter, so nativeEventFilter sees the xcb events, and m_held keeps
 * auto-repeat from firing a callback more than once per press.
 */
#include "nativehost/X11HotkeyRegistrar.h"

#include "core/QuilletError.h"
#include "models/AppHotkey.h"
#include "nativehost/X11Display.h"
#include "nativehost/X11KeyCodes.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace quillet {

namespace {

// Lock states that must not keep a shortcut from working: none, Caps Lock, Num Lock (Mod2), both.
constexpr std::array<quint16, 4> kLockVariants = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                  XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// Modifiers compared in key events: Shift, Control, Mod1 and Mod4. Lock and Mod2 are left out so
// that a press with Caps Lock or Num Lock on still matches the grab's mask.
constexpr quint16 kRelevantModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Example: {Control, Shift} gives XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, while an empty list
// gives 0, a grab of the bare key.
quint16 modifierMask(const std::vector<ModifierKey>& modifiers) {
    quint16 mask = 0;
    for (ModifierKey m : modifiers) {
        switch (m) {
        case ModifierKey::Shift:
            mask |= XCB_MOD_MASK_SHIFT;
            break;
        case ModifierKey::Control:
            mask |= XCB_MOD_MASK_CONTROL;
            break;
        case ModifierKey::Alt:
            mask |= XCB_MOD_MASK_1;
            break;
        case ModifierKey::Meta:
            mask |= XCB_MOD_MASK_4;
            break;
        case ModifierKey::CapsLock:
        case ModifierKey::Fn:
            // Lock states are grabbed in every combination; Fn never reaches X11.
            break;
        }
    }
    return mask;
}

QString labelOf(const HotKeyRecord& record) {
    return AppHotkey::fromHotKey(record).displayLabel();
}

} // namespace

// Needs a QCoreApplication to exist already; X events reach nativeEventFilter only from here on.
X11HotkeyRegistrar::X11HotkeyRegistrar() {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotkeyRegistrar::~X11HotkeyRegistrar() {
    // The application may already be gone when this object is destroyed, so the filter is removed
    // only while an instance remains.
    if (auto* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

// For the mask Control this asks for Control, Control|Lock, Control|Mod2 and Control|Lock|Mod2. It
// is all or nothing: if any variant fails, the ones that succeeded are released and a QuilletError
// is thrown.
void X11HotkeyRegistrar::grab(quint8 keyCode, quint16 modifiers, const HotKeyRecord& record) {
    const X11Display display = X11Display::current();
    // Every variant is asked for before any answer is read: one round trip to the server, not one
    // per variant (start-up waits for this).
    std::vector<xcb_void_cookie_t> cookies;
    for (quint16 lock : kLockVariants) {
        cookies.push_back(xcb_grab_key_checked(display.connection(), 1, display.rootWindow(),
                                               modifiers | lock, keyCode, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
    }
    std::vector<quint16> done;
    bool taken = false;
    bool failed = false;
    for (size_t i = 0; i < cookies.size(); ++i) {
        xcb_generic_error_t* error = xcb_request_check(display.connection(), cookies[i]);
        if (!error) {
            done.push_back(modifiers | kLockVariants[i]);
            continue;
        }
        failed = true;
        // BadAccess from a grab means another client holds that combination, which picks the
        // "already used" message; any other error gives the generic one.
        taken = taken || error->error_code == XCB_ACCESS;
        // The error that xcb_request_check returns belongs to the caller and must be freed.
        std::free(error);
    }
    if (!failed)
        return;
    for (quint16 mods : done)
        xcb_ungrab_key(display.connection(), keyCode, display.rootWindow(), mods);
    // Ungrab is an unchecked request, so it is flushed to reach the server before the exception
    // unwinds.
    xcb_flush(display.connection());
    throw QuilletError(
        QuilletError::Kind::Service,
        taken ? QStringLiteral("The shortcut %1 is already used by another "
                               "program. Choose another one in Settings.")
                    .arg(labelOf(record))
              : QStringLiteral("The shortcut %1 could not be registered.").arg(labelOf(record)));
}

// Releases all four lock variants of the combination; the flush sends the requests now instead of
// waiting for a later flush.
void X11HotkeyRegistrar::ungrab(quint8 keyCode, quint16 modifiers) {
    const X11Display display = X11Display::current();
    for (quint16 lock : kLockVariants)
        xcb_ungrab_key(display.connection(), keyCode, display.rootWindow(), modifiers | lock);
    xcb_flush(display.connection());
}

QCoro::Task<> X11HotkeyRegistrar::registerHotKey(HotKeyRecord record,
                                                 std::function<void()> onKeyDown) {
    const auto keyCode = X11KeyCodes::keyCodeForUsage(record.key.usageCode());
    // A key outside the HID keyboard page, or missing from X11KeyCodes' table, has no X key code.
    if (!keyCode) {
        throw QuilletError(QuilletError::Kind::Argument,
                           QStringLiteral("The key of %1 cannot be used as a global shortcut.")
                               .arg(labelOf(record)));
    }
    const quint16 modifiers = modifierMask(record.modifiers);
    const bool ours = std::any_of(m_grabs.begin(), m_grabs.end(), [&](const Grab& g) {
        return g.keyCode == *keyCode && g.modifiers == modifiers;
    });
    // X11 refuses a second grab of the same combination even to the same client; share it.
    if (!ours)
        grab(*keyCode, modifiers, record);
    // Recorded even when the grab is shared, so each registration keeps its own identifier and
    // callback.
    m_grabs.push_back(Grab{record.identifier, *keyCode, modifiers, std::move(onKeyDown)});
    co_return;
}

QCoro::Task<> X11HotkeyRegistrar::unregisterHotKey(HotKeyRecord record) {
    // Only the first entry with this identifier is removed; an unknown identifier leaves
    // everything as it is.
    const auto it = std::find_if(m_grabs.begin(), m_grabs.end(),
                                 [&](const Grab& g) { return g.identifier == record.identifier; });
    if (it == m_grabs.end())
        co_return;
    const quint8 keyCode = it->keyCode;
    const quint16 modifiers = it->modifiers;
    m_grabs.erase(it);
    const bool stillUsed = std::any_of(m_grabs.begin(), m_grabs.end(), [&](const Grab& g) {
        return g.keyCode == keyCode && g.modifiers == modifiers;
    });
    // The server grab is dropped only when the last registration of that key and mask is gone.
    if (!stillUsed)
        ungrab(keyCode, modifiers);
}

bool X11HotkeyRegistrar::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Qt names X11 events "xcb_generic_event_t"; events of any other type are passed on untouched.
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit of response_type marks an event sent by another client; masking it treats those
    // like real key events.
    const quint8 type = event->response_type & 0x7F;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    // Lock and Num Lock bits are stripped here, so one Grab entry matches all four grabbed lock
    // variants.
    const quint16 modifiers = key->state & kRelevantModifiers;
    std::vector<std::function<void()>> handlers;
    for (const Grab& g : m_grabs) {
        if (g.keyCode == key->detail && g.modifiers == modifiers)
            handlers.push_back(g.onKeyDown);
    }
    // A key that matches no grab is left to Qt. It also clears any held mark for that key, such as
    // after the modifiers changed while it was down.
    if (handlers.empty()) {
        m_held.remove(key->detail);
        return false;
    }
    if (type == XCB_KEY_RELEASE) {
        m_held.remove(key->detail);
        // Releasing a grabbed key ends its hold; returning true consumes the event so Qt does not
        // deliver it to a widget.
        return true;
    }
    // A held key repeats key presses; the shortcut fires once per press.
    if (m_held.contains(key->detail))
        return true;
    m_held.insert(key->detail);
    // Handlers were copied out of m_grabs first, so a callback that changes the registrations does
    // not disturb this loop.
    for (const auto& handler : handlers)
        handler();
    return true;
}

} // namespace quillet
