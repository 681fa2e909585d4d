#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace quillet {

// The program's own line icons (SVG drawn on a 24 × 24 grid), tinted on demand.
enum class IconKind {
    Search,
    SearchOff,
    Clipboard,
    Pin,
    PinFilled,
    PinOff,
    Trash,
    Compass,
    Clock,
    Plus,
    More,
    Close,
    Pencil,
    Collections,
    Sliders,
    Shield,
    Keyboard,
    Book,
    Laptop,
    Phone,
    Monitor,
    Computer,
    Devices,
    Pause,
    Play,
};

class Icons final {
public:
    // A square picture of `size` logical pixels for the given device pixel ratio; cached.
    static QPixmap pixmap(IconKind kind, int size, const QColor& color, qreal devicePixelRatio = 1);
    static QIcon icon(IconKind kind, int size, const QColor& color);

    // The application's icon for its windows, and the symbolic one for the tray: the themed icon
    // of that name, else the one built in.
    static QIcon applicationIcon();
    static QIcon trayIcon();
    // The tray's icon while capture is paused: dimmed, with an amber pause mark in its corner.
    static QIcon pausedTrayIcon();
};

} // namespace quillet
