#pragma once

#include <QString>

namespace quillet {

// How the desktop knows Quillet.
class AppIdentity final {
public:
    // The reverse-DNS application id: the name of the desktop entry, the AppStream metainfo, the
    // themed icons and the autostart entry, and the Wayland app id.
    static QString applicationId();
    // The themed icon of the system tray (a symbolic one, which desktops tint to the panel).
    static QString trayIconName();
};

} // namespace quillet
