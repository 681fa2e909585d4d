/*
 * Wraps Qt's xcb connection and the root window of its first screen as a small value with blocking
 * helpers: atom lookup cached per connection, extension checks, reading window properties, the
 * EWMH active window, and adding _NET_WM_STATE entries. Each helper other than a cached atom makes
 * a round trip to the server, and every reply is freed through a unique_ptr with std::free.
 * current is how every caller obtains one and throws when the session is not X11.
 */
#include "nativehost/X11Display.h"

#include "core/QuilletError.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace quillet {

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

} // namespace

X11Display X11Display::current() {
    // nativeInterface gives a pointer only on Qt's xcb platform; a null pointer or connection
    // means no X11, reported as Unimplemented.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        throw QuilletError(QuilletError::Kind::Unimplemented,
                           QStringLiteral("This desktop facility needs an X11 display"));
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // A root of 0 makes property, and so activeWindow, return nothing.
    return X11Display(connection, screen ? screen->root : 0);
}

quint32 X11Display::atom(const char* name) const {
    // An atom names the same thing for as long as the server runs: each is asked for once per
    // connection, not at every show of the strip (a round trip each).
    static std::mutex lock;
    // Keyed by connection as well as name, so atoms of one connection are never used on another;
    // the statics are shared by every X11Display, hence the mutex.
    static std::map<std::pair<xcb_connection_t*, std::string>, quint32> known;
    std::pair<xcb_connection_t*, std::string> key(m_connection, name);
    {
        // The lock is dropped before the round trip so other lookups are not held up; two threads
        // asking at once both query, and emplace keeps the first answer.
        const std::lock_guard<std::mutex> guard(lock);
        if (const auto found = known.find(key); found != known.end())
            return found->second;
    }
    const auto cookie =
        xcb_intern_atom(m_connection, 0, static_cast<quint16>(std::strlen(name)), name);
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookie, nullptr));
    // A failed reply is not cached, so the name is asked for again next time.
    if (!reply)
        return XCB_ATOM_NONE;
    const std::lock_guard<std::mutex> guard(lock);
    known.emplace(std::move(key), reply->atom);
    return reply->atom;
}

bool X11Display::hasExtension(const char* name) const {
    const auto cookie =
        xcb_query_extension(m_connection, static_cast<quint16>(std::strlen(name)), name);
    XcbReply<xcb_query_extension_reply_t> reply(
        xcb_query_extension_reply(m_connection, cookie, nullptr));
    return reply && reply->present;
}

std::optional<QByteArray> X11Display::property(quint32 window, quint32 property,
                                               quint32 type) const {
    // Window 0 or an unknown atom is answered without a round trip.
    if (window == 0 || property == XCB_ATOM_NONE)
        return std::nullopt;
    // The length is counted in 32-bit units, so at most 4096 bytes are read; a longer value is cut
    // there.
    constexpr quint32 kMaxLongs = 1024;
    const auto cookie = xcb_get_property(m_connection, 0, window, property, type, 0, kMaxLongs);
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr));
    // The server reports a missing property with type None.
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    const int length = xcb_get_property_value_length(reply.get());
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
}

quint32 X11Display::activeWindow() const {
    const auto bytes = property(m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    // Fewer than four bytes cannot hold a window id, so the value counts as no active window.
    if (!bytes || bytes->size() < static_cast<qsizetype>(sizeof(quint32)))
        return 0;
    quint32 window = 0;
    std::memcpy(&window, bytes->constData(), sizeof window);
    if (window == 0)
        return 0;
    // Some window managers leave a window that has since been hidden as the active one.
    const auto cookie = xcb_get_window_attributes(m_connection, window);
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, cookie, nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return 0;
    return window;
}

// The current state list is read, names not yet in it are appended, and the whole list is written
// back with Replace, so existing states stay and duplicates are skipped: with ABOVE present,
// adding ABOVE and SKIP_TASKBAR gives ABOVE, SKIP_TASKBAR.
void X11Display::addWindowStates(quint32 window, std::initializer_list<const char*> states) const {
    const quint32 stateAtom = atom("_NET_WM_STATE");
    const auto existing = property(window, stateAtom, XCB_ATOM_ATOM);
    std::vector<quint32> atoms;
    if (existing) {
        atoms.resize(static_cast<size_t>(existing->size()) / sizeof(quint32));
        std::memcpy(atoms.data(), existing->constData(), atoms.size() * sizeof(quint32));
    }
    for (const char* name : states) {
        const quint32 a = atom(name);
        if (std::find(atoms.begin(), atoms.end(), a) == atoms.end())
            atoms.push_back(a);
    }
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, stateAtom, XCB_ATOM_ATOM, 32,
                        static_cast<quint32>(atoms.size()), atoms.data());
    // Flushed so the change reaches the server now rather than with the next request.
    xcb_flush(m_connection);
}

} // namespace quillet
