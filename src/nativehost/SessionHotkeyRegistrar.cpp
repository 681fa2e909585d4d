/*
 * Picks, on the first register or unregister, how the global shortcut is taken: through the
 * GlobalShortcuts portal when a Wayland session's bus offers it, else an X11 key grab, which on
 * Wayland is marked as needing a compositor binding. Each request first awaits decide, then
 * forwards to whichever registrar was made. statusText reads the chosen route, and for the portal
 * its state, to tell the user what happened or which line to add to the compositor's
 * configuration. Portal status changes are logged and passed on through notifyStatusChanged.
 */
#include "nativehost/SessionHotkeyRegistrar.h"

#include "nativehost/PortalHotkeyRegistrar.h"
#include "nativehost/ShortcutTriggerText.h"
#include "nativehost/X11HotkeyRegistrar.h"

#include <QDebug>
#include <QPointer>

namespace quillet {

namespace {

enum class Compositor { Sway, Hyprland, Other };

// Checks each compositor's socket variable first, then XDG_CURRENT_DESKTOP; sway is tested first,
// so a session matching both counts as sway.
Compositor compositor() {
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    if (!qEnvironmentVariableIsEmpty("SWAYSOCK") ||
        desktop.contains(QLatin1String("sway"), Qt::CaseInsensitive))
        return Compositor::Sway;
    if (!qEnvironmentVariableIsEmpty("HYPRLAND_INSTANCE_SIGNATURE") ||
        desktop.contains(QLatin1String("Hyprland"), Qt::CaseInsensitive))
        return Compositor::Hyprland;
    return Compositor::Other;
}

} // namespace

SessionHotkeyRegistrar::SessionHotkeyRegistrar(bool waylandSession, QDBusConnection bus,
                                               QString appId, QObject* parent)
    : QObject(parent)
    , m_waylandSession(waylandSession)
    , m_bus(std::move(bus))
    , m_appId(std::move(appId)) {
}

SessionHotkeyRegistrar::~SessionHotkeyRegistrar() = default;

QCoro::Task<> SessionHotkeyRegistrar::decide() {
    // Once a route is set this returns at once, so the choice is made only once per object.
    if (m_route != Route::Undecided)
        co_return;
    QPointer<SessionHotkeyRegistrar> self(this);
    bool portal = false;
    if (m_waylandSession) {
        auto offered = PortalHotkeyRegistrar::isOffered(m_bus);
        portal = co_await offered;
        // While the portal query was awaited this object may have been destroyed, or another call
        // may have decided; either way this call must stop here.
        if (!self || m_route != Route::Undecided)
            co_return;
    }
    if (portal) {
        m_portal = std::make_unique<PortalHotkeyRegistrar>(m_bus, m_appId);
        // Runs on each portal status change; it logs a bound or refused outcome and then passes
        // the change on.
        m_portal->setStatusListener([this] {
            // What the desktop made of it, once in the log.
            if (m_portal->state() == PortalHotkeyRegistrar::State::Bound) {
                qInfo().noquote() << "Global shortcut: the desktop bound it"
                                  << (m_portal->boundTrigger().isEmpty()
                                          ? QString()
                                          : QStringLiteral("to %1").arg(m_portal->boundTrigger()));
            } else if (m_portal->state() == PortalHotkeyRegistrar::State::Refused) {
                qInfo().noquote() << "Global shortcut: the desktop did not bind it:"
                                  << m_portal->problem();
            }
            notifyStatusChanged();
        });
        m_route = Route::Portal;
        qInfo().noquote() << "Global shortcut: through the desktop's GlobalShortcuts portal";
    } else {
        m_x11 = std::make_unique<X11HotkeyRegistrar>();
        // On X11 the grab works everywhere; on Wayland it is the same grab, but the route records
        // that the user must bind a key in the compositor.
        m_route = m_waylandSession ? Route::CompositorBinding : Route::X11Grab;
        if (m_waylandSession) {
            qInfo().noquote() << "Global shortcut: an X11 key grab, which this Wayland desktop "
                                 "passes only while an X11 window has the keyboard (no "
                                 "GlobalShortcuts portal); bind \"quillet toggle\" in its "
                                 "settings";
        }
    }
    // Reached on both branches, so listeners learn the route once it is decided.
    notifyStatusChanged();
}

// Needs decide to have run first, since only then is one of the two registrars made.
GlobalHotkeyRegistrar& SessionHotkeyRegistrar::active() {
    if (m_portal)
        return *m_portal;
    return *m_x11;
}

QCoro::Task<> SessionHotkeyRegistrar::registerHotKey(HotKeyRecord record,
                                                     std::function<void()> onKeyDown) {
    co_await decide();
    auto task = active().registerHotKey(std::move(record), std::move(onKeyDown));
    co_await task;
}

QCoro::Task<> SessionHotkeyRegistrar::unregisterHotKey(HotKeyRecord record) {
    co_await decide();
    auto task = active().unregisterHotKey(std::move(record));
    co_await task;
}

QString SessionHotkeyRegistrar::statusText(const HotKeyRecord& record) const {
    // Empty until a route is decided; the portal route depends on m_portal's state, and a
    // compositor binding names a line for sway or Hyprland built from the record.
    switch (m_route) {
    case Route::Undecided:
        return {};
    case Route::X11Grab:
        return tr("Quillet hears it in every window (an X11 key grab).");
    case Route::Portal:
        switch (m_portal->state()) {
        case PortalHotkeyRegistrar::State::Unbound:
        case PortalHotkeyRegistrar::State::Binding:
            return tr("Asking the desktop's global shortcuts to bind it…");
        case PortalHotkeyRegistrar::State::Bound:
            return m_portal->boundTrigger().isEmpty()
                       ? tr("Bound through the desktop's global shortcuts, which can "
                            "also change it in the desktop's own settings.")
                       : tr("Bound through the desktop's global shortcuts to %1; the "
                            "desktop's own settings can change it too.")
                             .arg(m_portal->boundTrigger());
        case PortalHotkeyRegistrar::State::Refused:
            return tr("The desktop's global shortcuts did not bind it (%1). Bind the "
                      "command \"quillet toggle\" to a key in the desktop's keyboard "
                      "settings instead.")
                .arg(m_portal->problem());
        }
        // Reached only if the portal's state is none of the listed values.
        return {};
    case Route::CompositorBinding:
        // Decided afresh on each call from the environment, so the hint follows the session's
        // variables.
        switch (compositor()) {
        case Compositor::Sway:
            return tr("sway lets no program take a global shortcut. Add this line "
                      "to ~/.config/sway/config and reload sway:\n%1")
                .arg(ShortcutTriggerText::swayBinding(record));
        case Compositor::Hyprland:
            return tr("Hyprland lets no program take a global shortcut. Add this "
                      "line to ~/.config/hypr/hyprland.conf:\n%1")
                .arg(ShortcutTriggerText::hyprlandBinding(record));
        case Compositor::Other:
            return tr("This desktop lets no program take a global shortcut. Bind "
                      "the command \"quillet toggle\" to a key in its keyboard "
                      "settings.");
        }
        return {};
    }
    return {};
}

} // namespace quillet
