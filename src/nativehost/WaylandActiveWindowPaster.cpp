/*
 * Pastes into another program's window on Wayland, over a connection of its own. The constructor
 * takes the virtual keyboard as the only sender and, where the compositor lists its windows, a
 * toplevel tracker. When the connection or the sender cannot be had, it keeps a reason, and
 * pasteInto() then answers Unavailable. pasteInto() checks the window and waits in waitForFocus()
 * for it to hold the keyboard, asking the compositor to activate it halfway through kFocusTimeout.
 * It then syncs, sends the keys and syncs again. Without a tracker, kFocusedWindow stands for
 * whichever window has focus while none of this program's has.
 */
#include "nativehost/WaylandActiveWindowPaster.h"

#include "nativehost/ForeignToplevelTracker.h"
#include "nativehost/VirtualKeyboardSender.h"
#include "nativehost/WaylandConnection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

#include <QCoro/QCoroTimer>
namespace quillet {

namespace {

constexpr std::chrono::milliseconds kFocusPoll{4};

bool desktopIs(const QString& desktop, const char* name) {
    // The value may list several names joined by colons: with "Foo:Bar" both Foo and Bar are
    // compared, without regard to case.
    return desktop.split(QLatin1Char(':')).contains(QLatin1String(name), Qt::CaseInsensitive);
}

QString reasonWithout(const QString& desktop) {
    if (desktopIs(desktop, "GNOME")) {
        return QCoreApplication::translate(
            "quillet::WaylandActiveWindowPaster",
            "GNOME does not let programs type into others, so entries are "
            "only put on the clipboard.");
    }
    if (desktopIs(desktop, "KDE")) {
        return QCoreApplication::translate("quillet::WaylandActiveWindowPaster",
                                           "KDE Plasma's Wayland session does not let Quillet type "
                                           "into other programs yet, so entries are only put on "
                                           "the clipboard.");
    }
    return QCoreApplication::translate(
        "quillet::WaylandActiveWindowPaster",
        "This Wayland desktop does not let programs type into others, so "
        "entries are only put on the clipboard.");
}

// This program's own windows: the strip and the settings, by the class they give.
bool isOwnAppId(const QString& appId) {
    // The desktop file name counts only when it is set, or an empty app id would match it.
    return appId.compare(QLatin1String("quillet"), Qt::CaseInsensitive) == 0 ||
           (!QGuiApplication::desktopFileName().isEmpty() &&
            appId == QGuiApplication::desktopFileName());
}

} // namespace

WaylandActiveWindowPaster::WaylandActiveWindowPaster(const QString& desktop)
    : m_connection(WaylandConnection::open()) {
    if (!m_connection) {
        m_reason = QCoreApplication::translate(
            "quillet::WaylandActiveWindowPaster",
            "Quillet could not reach the Wayland compositor, so entries "
            "are only put on the clipboard.");
        return;
    }
    // KWin's fake input (granted through the desktop entry) is not used: on KWin 6.7 the keys it
    // takes did not reach the focused program, and 6.3 did not grant it.
    if (auto keyboard = VirtualKeyboardSender::create(*m_connection))
        m_sender = std::move(keyboard);
    if (!m_sender) {
        m_reason = reasonWithout(desktop);
        return;
    }
    m_toplevels = ForeignToplevelTracker::create(*m_connection);
    // The window list arrives with the answer.
    if (m_toplevels)
        m_connection->roundTrip();
}

WaylandActiveWindowPaster::~WaylandActiveWindowPaster() = default;

QString WaylandActiveWindowPaster::unavailableReason() const {
    // Checked at each call, since the connection can break after construction and the stored
    // reason would not show it.
    if (m_connection && m_connection->isBroken())
        return QCoreApplication::translate(
            "quillet::WaylandActiveWindowPaster",
            "The connection to the Wayland compositor was lost, so entries are "
            "only put on the clipboard.");
    return m_reason;
}

QString WaylandActiveWindowPaster::means() const {
    return m_sender ? m_sender->means() : QString();
}

quint64 WaylandActiveWindowPaster::activeWindow() const {
    if (m_toplevels) {
        const auto active = m_toplevels->active();
        // Zero when one of this program's own windows is the active one, so the paste has no
        // target.
        return active && !isOwnAppId(active->appId) ? active->id : 0;
    }
    // The compositor does not say: a window of another program has the keyboard when none of
    // this program's has.
    return QGuiApplication::focusWindow() ? 0 : kFocusedWindow;
}

QStringList WaylandActiveWindowPaster::windowClasses(quint64 window) const {
    if (!m_toplevels || window == 0)
        return {};
    const auto active = m_toplevels->active();
    // Classes are known only for the window that is active now; any other window, or one with an
    // empty app id, gives none.
    if (!active || active->id != window || active->appId.isEmpty())
        return {};
    return {active->appId};
}

QCoro::Task<bool> WaylandActiveWindowPaster::waitForFocus(quint64 window) {
    QPointer<WaylandConnection> connection(m_connection.get());
    // With kFocusTimeout at 500 ms and a 4 ms poll, the window is checked about 125 times.
    // Activation is asked once, from 250 ms on, and the wait fails at 500 ms.
    const auto deadline = std::chrono::steady_clock::now() + kFocusTimeout;
    bool asked = false;
    // The QPointer ends the loop if the connection is destroyed during a sleep.
    while (connection && !connection->isBroken()) {
        if (m_toplevels) {
            const std::optional<bool> active = m_toplevels->isActive(window);
            // When the tracker has no answer for the window, the wait ends as a failure.
            if (!active)
                co_return false;
            if (*active)
                co_return true;
            // The compositor gives it back by itself as a rule; asked only when it has not.
            if (!asked && std::chrono::steady_clock::now() >= deadline - kFocusTimeout / 2) {
                m_toplevels->activate(window, connection->seat());
                connection->flush();
                asked = true;
            }
        } else if (!QGuiApplication::focusWindow()) {
            // Without a tracker, focus leaving every window of this program is taken as the target
            // having it.
            co_return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            co_return false;
        co_await QCoro::sleepFor(kFocusPoll);
    }
    co_return false;
}

QCoro::Task<ActiveWindowPaster::Outcome> WaylandActiveWindowPaster::pasteInto(quint64 window,
                                                                              PasteKeys keys) {
    if (!unavailableReason().isEmpty())
        co_return Outcome::Unavailable;
    // On the optional the tracker gives, ! tests only whether there is an answer. A window that is
    // known but inactive goes on to the wait; one without an answer counts as gone.
    if (window == 0 || (m_toplevels && !m_toplevels->isActive(window)))
        co_return Outcome::WindowGone;
    const bool focused = co_await waitForFocus(window);
    if (!unavailableReason().isEmpty())
        co_return Outcome::Unavailable;
    // After a failed wait, gone and unfocused are told apart in the same way.
    if (!focused)
        co_return m_toplevels && !m_toplevels->isActive(window) ? Outcome::WindowGone
                                                                : Outcome::NoFocus;
    // The compositor has handled what came before (the strip's window going) before the keys.
    QPointer<WaylandConnection> connection(m_connection.get());
    co_await m_connection->sync();
    // Checked again, since the connection may have been destroyed or broken during the sync.
    if (!connection || !unavailableReason().isEmpty())
        co_return Outcome::Unavailable;
    m_sender->send(keys);
    // Pasted is reported only once the compositor has answered after taking the keys.
    co_await m_connection->sync();
    co_return Outcome::Pasted;
}

} // namespace quillet
