#pragma once

#include "nativehost/ActiveWindowPaster.h"

#include <chrono>
#include <memory>

namespace quillet {

class ForeignToplevelTracker;
class WaylandConnection;
class WaylandKeySender;

// The Wayland form, on a connection of its own to the compositor: the keystroke goes through the
// compositor's virtual keyboard (wlroots) or KWin's fake input, to the window that has the
// keyboard once the strip has gone. Where the compositor lists its windows (wlroots), the window
// is the one that was active when the strip opened, given the keyboard back if it has not got it,
// and its app id picks the keys; elsewhere it is whichever window the compositor gives the
// keyboard back to, which takes Ctrl+V.
class WaylandActiveWindowPaster final : public ActiveWindowPaster {
public:
    static constexpr std::chrono::milliseconds kFocusTimeout{500};
    // activeWindow() where the compositor does not say which window is active.
    static constexpr quint64 kFocusedWindow = ~quint64(0);

    // `desktop` is XDG_CURRENT_DESKTOP, which names the desktop in the reason when it cannot.
    explicit WaylandActiveWindowPaster(const QString& desktop);
    ~WaylandActiveWindowPaster() override;

    QString unavailableReason() const override;
    QString means() const override;
    quint64 activeWindow() const override;
    QStringList windowClasses(quint64 window) const override;
    QCoro::Task<Outcome> pasteInto(quint64 window, PasteKeys keys) override;

private:
    QCoro::Task<bool> waitForFocus(quint64 window);

    std::unique_ptr<WaylandConnection> m_connection;
    std::unique_ptr<ForeignToplevelTracker> m_toplevels;
    std::unique_ptr<WaylandKeySender> m_sender;
    QString m_reason;
};

} // namespace quillet
