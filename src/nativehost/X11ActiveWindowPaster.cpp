/*
 * Finds the window the user was working in on an X11 desktop, and later focuses it again and types
 * a paste chord into it through the XTest extension. The helpers each make blocking xcb round
 * trips, and every reply is freed through a unique_ptr with std::free. This program's own windows
 * are kept out by walking a window's ancestors and matching them against the ids of Qt's windows.
 * pasteInto first passes unavailableReason, then checks that the target is still mapped, activates
 * it and polls until it has the focus, and only then sends key presses and releases. Each public
 * method fetches the display afresh, so nothing is held between calls.
 */
#include "nativehost/X11ActiveWindowPaster.h"

#include "core/QuilletError.h"
#include "nativehost/X11Display.h"
#include "nativehost/X11KeyCodes.h"

#include <QGuiApplication>
#include <QSet>
#include <QWindow>

#include <QCoro/QCoroTimer>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace quillet {

namespace {

// xcb allocates each reply with malloc, so std::free is the matching release.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// With the 500 ms kFocusTimeout, a window that never takes the focus is checked about 125 times
// before pasteInto gives up.
constexpr std::chrono::milliseconds kFocusPoll{4};

// A key as the keyboard map names it (a keysym), with its place on an evdev keyboard as the
// fallback (a HID usage code).
struct Key {
    // Tried first: the keyboard map is searched for this keysym, and the usage code is used only
    // when no key code carries it.
    quint32 keysym;
    quint32 usage;
};
constexpr Key kControl{0xffe3, 0x000700E0};
constexpr Key kShift{0xffe1, 0x000700E1};
constexpr Key kV{0x0076, 0x00070019};
constexpr Key kInsert{0xff63, 0x00070049};

// QuilletError from X11Display::current means there is no X11 connection; callers see that as an
// empty optional.
std::optional<X11Display> display() {
    try {
        return X11Display::current();
    } catch (const QuilletError&) {
        return std::nullopt;
    }
}

// Checked before the X11 display, because under XWayland an X11 connection can exist while most
// windows are Wayland ones that XTest cannot reach.
bool isWaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

bool hasXTest(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_test_id);
    return extension && extension->present;
}

// The window and its ancestors, up to but not including the root.
std::vector<xcb_window_t> lineage(xcb_connection_t* c, xcb_window_t window) {
    std::vector<xcb_window_t> out;
    // The cap of 64 entries bounds the walk if the server keeps reporting parents; a failed query
    // also ends it.
    while (window != XCB_WINDOW_NONE && out.size() < 64) {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree || window == tree->root)
            break;
        out.push_back(window);
        window = tree->parent;
    }
    return out;
}

bool isOwnWindow(xcb_connection_t* c, xcb_window_t window) {
    // Only windows with a platform handle have a real X11 id; asking the others for winId would
    // create one.
    QSet<quint64> own;
    for (QWindow* w : QGuiApplication::allWindows()) {
        if (w->handle())
            own.insert(static_cast<quint64>(w->winId()));
    }
    // A match anywhere in the ancestry counts, so a child window inside one of ours is treated as
    // ours.
    for (xcb_window_t w : lineage(c, window)) {
        if (own.contains(w))
            return true;
    }
    return false;
}

bool isViewable(xcb_connection_t* c, xcb_window_t window) {
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_window_t inputFocus(xcb_connection_t* c) {
    XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return focus ? focus->focus : xcb_window_t(XCB_WINDOW_NONE);
}

bool hasFocus(xcb_connection_t* c, xcb_window_t window) {
    // The focus is often on a child of the top-level window, so the focus's ancestry is searched
    // for the target rather than compared directly.
    for (xcb_window_t w : lineage(c, inputFocus(c))) {
        if (w == window)
            return true;
    }
    return false;
}

bool supportsActiveWindowRequest(const X11Display& d) {
    // _NET_SUPPORTED holds a list of 32-bit atoms; memcpy reads each one without relying on the
    // byte array's alignment. Eight bytes, for example, give two atoms.
    const auto supported = d.property(d.rootWindow(), d.atom("_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (!supported)
        return false;
    const quint32 wanted = d.atom("_NET_ACTIVE_WINDOW");
    const auto count = static_cast<size_t>(supported->size()) / sizeof(quint32);
    for (size_t i = 0; i < count; ++i) {
        quint32 atom = 0;
        std::memcpy(&atom, supported->constData() + i * sizeof(quint32), sizeof atom);
        if (atom == wanted)
            return true;
    }
    return false;
}

void activate(const X11Display& d, xcb_window_t window) {
    xcb_connection_t* c = d.connection();
    if (!supportsActiveWindowRequest(d)) {
        // Without an EWMH window manager the focus is set directly; if the window later goes away,
        // the focus reverts to its parent.
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        xcb_flush(c);
        return;
    }
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = d.atom("_NET_ACTIVE_WINDOW");
    // Source 2: a pager-like tool acting for the user, which window managers do not refuse as
    // focus stealing.
    event.data.data32[0] = 2;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with the substructure masks, which is how a window manager receives such
    // requests.
    xcb_send_event(c, 0, d.rootWindow(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// The key code that gives the keysym without a modifier in the current keyboard map.
xcb_keycode_t keyCodeFor(xcb_connection_t* c, Key key) {
    // The count spans every key code the server allows, from min_keycode to max_keycode.
    const xcb_setup_t* setup = xcb_get_setup(c);
    const auto count = static_cast<quint8>(setup->max_keycode - setup->min_keycode + 1);
    XcbReply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr));
    if (map && map->keysyms_per_keycode > 0) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
        for (int i = 0; i < count; ++i) {
            // Only the first keysym of each code (the unshifted level) is compared, so a code that
            // gives the keysym only with Shift is passed over.
            if (syms[i * map->keysyms_per_keycode] == key.keysym)
                return static_cast<xcb_keycode_t>(setup->min_keycode + i);
        }
    }
    // A result of 0 means neither the map nor the usage table gave a code.
    return X11KeyCodes::keyCodeForUsage(key.usage).value_or(0);
}

void sendKeys(xcb_connection_t* c, PasteKeys keys) {
    std::vector<Key> chord;
    switch (keys) {
    case PasteKeys::ControlV:
        chord = {kControl, kV};
        break;
    case PasteKeys::ControlShiftV:
        chord = {kControl, kShift, kV};
        break;
    case PasteKeys::ShiftInsert:
        chord = {kShift, kInsert};
        break;
    }
    // Every code is resolved before anything is sent, so the map lookups' round trips happen first
    // and the fake events then go out back to back in one flush.
    std::vector<xcb_keycode_t> codes;
    for (const Key& key : chord)
        codes.push_back(keyCodeFor(c, key));
    for (xcb_keycode_t code : codes)
        xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // Releases run in reverse, so Control+V is Control down, V down, V up, Control up, and the
    // modifiers stay held while the key is typed.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        xcb_test_fake_input(c, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

} // namespace

// An empty string means pasting is available; the checks run from the session type to the display
// to the extension, and the first that fails supplies the message.
QString X11ActiveWindowPaster::unavailableReason() const {
    if (isWaylandSession()) {
        return QCoreApplication::translate(
            "quillet::X11ActiveWindowPaster",
            "Quillet does not type into other programs on a Wayland desktop "
            "yet, so entries are only put on the clipboard.");
    }
    const std::optional<X11Display> d = display();
    if (!d) {
        return QCoreApplication::translate(
            "quillet::X11ActiveWindowPaster",
            "Pasting needs an X11 desktop, so entries are only put on the clipboard.");
    }
    if (!hasXTest(d->connection())) {
        return QCoreApplication::translate(
            "quillet::X11ActiveWindowPaster",
            "The X server lacks the XTest extension, so entries are only put "
            "on the clipboard.");
    }
    return {};
}

quint64 X11ActiveWindowPaster::activeWindow() const {
    const std::optional<X11Display> d = display();
    if (!d)
        return 0;
    xcb_connection_t* c = d->connection();
    // Taken from the window manager first; activeWindow there already drops a window that is no
    // longer viewable.
    xcb_window_t window = d->activeWindow();
    if (window == XCB_WINDOW_NONE) {
        // Without a window manager that says which window is active: the one with the keyboard.
        window = inputFocus(c);
        // Neither None, PointerRoot nor the root is a window one could paste into, so each gives
        // 0.
        if (window == XCB_WINDOW_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT ||
            window == d->rootWindow())
            return 0;
    }
    return isOwnWindow(c, window) ? 0 : window;
}

QStringList X11ActiveWindowPaster::windowClasses(quint64 window) const {
    const std::optional<X11Display> d = display();
    if (!d || window == 0)
        return {};
    // The first window in the ancestry that has a WM_CLASS gives the names, so a child window
    // reports its top-level's class.
    for (xcb_window_t w : lineage(d->connection(), static_cast<xcb_window_t>(window))) {
        const auto bytes = d->property(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        if (!bytes || bytes->isEmpty())
            continue;
        QStringList names;
        // WM_CLASS is NUL-separated: "xterm\0XTerm\0" splits into "xterm", "XTerm" and a trailing
        // empty part, which is dropped.
        for (const QByteArray& part : bytes->split('\0')) {
            if (!part.isEmpty())
                names << QString::fromLocal8Bit(part);
        }
        return names;
    }
    return {};
}

QCoro::Task<ActiveWindowPaster::Outcome> X11ActiveWindowPaster::pasteInto(quint64 target,
                                                                          PasteKeys keys) {
    if (!unavailableReason().isEmpty())
        co_return Outcome::Unavailable;
    const X11Display d = X11Display::current();
    xcb_connection_t* c = d.connection();
    const auto window = static_cast<xcb_window_t>(target);
    // The target is checked again because the user may have closed it, or it may have turned out
    // to be ours, since activeWindow was read.
    if (window == XCB_WINDOW_NONE || !isViewable(c, window) || isOwnWindow(c, window))
        co_return Outcome::WindowGone;
    if (!hasFocus(c, window)) {
        activate(d, window);
        const auto deadline = std::chrono::steady_clock::now() + kFocusTimeout;
        // Activation is asynchronous: the window manager grants the focus some time after the
        // request, so the focus is polled instead of assumed.
        while (!hasFocus(c, window)) {
            if (std::chrono::steady_clock::now() >= deadline)
                co_return Outcome::NoFocus;
            co_await QCoro::sleepFor(kFocusPoll);
            // Checked after each sleep because the window can be unmapped while this coroutine
            // waits.
            if (!isViewable(c, window))
                co_return Outcome::WindowGone;
        }
    }
    sendKeys(c, keys);
    co_return Outcome::Pasted;
}

} // namespace quillet
