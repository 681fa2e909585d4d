#pragma once

#include <QByteArray>

#include <initializer_list>
#include <optional>

struct xcb_connection_t;

namespace quillet {

// The X11 connection that Qt opened, and the few property reads the host needs.
class X11Display final {
public:
    // Throws an Unimplemented QuilletError when the program does not run on X11.
    static X11Display current();

    xcb_connection_t* connection() const { return m_connection; }
    quint32 rootWindow() const { return m_root; }
    quint32 atom(const char* name) const;
    // Whether the X server offers the named extension ("XFIXES").
    bool hasExtension(const char* name) const;
    // A window property's bytes; null when the window or property does not exist.
    std::optional<QByteArray> property(quint32 window, quint32 property, quint32 type) const;
    // The window that the window manager reports as active (_NET_ACTIVE_WINDOW); 0 when none.
    quint32 activeWindow() const;
    // Adds states to an unmapped window's _NET_WM_STATE (the window manager reads it at mapping).
    void addWindowStates(quint32 window, std::initializer_list<const char*> states) const;

private:
    X11Display(xcb_connection_t* connection, quint32 root)
        : m_connection(connection)
        , m_root(root) {}

    xcb_connection_t* m_connection;
    quint32 m_root;
};

} // namespace quillet
