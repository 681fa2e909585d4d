#pragma once

#include "nativehost/GlobalHotkeyRegistrar.h"

#include <QDBusConnection>
#include <QObject>

#include <memory>

namespace quillet {

class PortalHotkeyRegistrar;
class X11HotkeyRegistrar;

// The global shortcut as this session lets a program have one: through the desktop's
// GlobalShortcuts portal on a Wayland session whose portal offers it (KDE Plasma, GNOME 48 and
// later), else an X11 key grab. Under a Wayland compositor the grab hears the keys only while an
// X11 window has the keyboard, so the status then gives the line to bind in the compositor's
// configuration.
class SessionHotkeyRegistrar final : public QObject, public GlobalHotkeyRegistrar {
    Q_OBJECT
public:
    enum class Route { Undecided, X11Grab, Portal, CompositorBinding };

    // `waylandSession`: the program runs under a Wayland compositor (through XWayland).
    SessionHotkeyRegistrar(bool waylandSession, QDBusConnection bus, QString appId,
                           QObject* parent = nullptr);
    ~SessionHotkeyRegistrar() override;

    QCoro::Task<> registerHotKey(HotKeyRecord record, std::function<void()> onKeyDown) override;
    QCoro::Task<> unregisterHotKey(HotKeyRecord record) override;
    QString statusText(const HotKeyRecord& record) const override;

    Route route() const { return m_route; }

private:
    QCoro::Task<> decide();
    GlobalHotkeyRegistrar& active();

    bool m_waylandSession;
    QDBusConnection m_bus;
    QString m_appId;
    Route m_route = Route::Undecided;
    std::unique_ptr<X11HotkeyRegistrar> m_x11;
    std::unique_ptr<PortalHotkeyRegistrar> m_portal;
};

} // namespace quillet
