/*
 * Draws the program's line icons from SVG text built in memory, tinted by putting the requested
 * colour in place of "currentColor", and caches each drawn pixmap by kind, size, colour and device
 * pixel ratio. icon() packs the 1x and 2x pixmaps of one kind into a QIcon. The application and
 * tray icons come from the desktop's icon theme when it has one of that name, else from SVG
 * resources drawn at a fixed list of sizes. The paused tray icon is drawn on top of the tray icon
 * at a shorter list of sizes.
 */
#include "ui/platform/Icons.h"

#include "core/AppIdentity.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace quillet {

namespace {

// Stroked outlines in "currentColor"; filled shapes say so.
const char* svgBody(IconKind kind) {
    // Each enumerator has its own case, with shapes laid out on the 24 × 24 view box that svgFor
    // wraps around them.
    switch (kind) {
    case IconKind::Search:
        return "<circle cx='10.5' cy='10.5' r='6.5'/><path d='M15.5 15.5L21 21'/>";
    case IconKind::SearchOff:
        return "<circle cx='10.5' cy='10.5' r='6.5'/><path d='M15.5 15.5L21 21M4 4l16 16'/>";
    case IconKind::Clipboard:
        return "<rect x='5' y='4.5' width='14' height='17' rx='2.5'/>"
               "<rect x='8.5' y='2.5' width='7' height='4' rx='1.5'/><path d='M9 12h6M9 16h4'/>";
    case IconKind::Pin:
        return "<path d='M9 3h6l-1 6 3.5 3.5v1.5h-11v-1.5L10 9z'/><path d='M12 14v7'/>";
    case IconKind::PinFilled:
        return "<path fill='currentColor' d='M9 3h6l-1 6 3.5 3.5v1.5h-11v-1.5L10 9z'/>"
               "<path d='M12 14v7'/>";
    case IconKind::PinOff:
        return "<path d='M9 3h6l-1 6 3.5 3.5v1.5h-11v-1.5L10 9z'/><path d='M12 14v7M3 3l18 18'/>";
    case IconKind::Trash:
        return "<path d='M4 6.5h16M9.5 6.5V4h5v2.5M6.5 6.5l1 14h9l1-14M10.5 10.5v6M13.5 10.5v6'/>";
    case IconKind::Compass:
        return "<circle cx='12' cy='12' r='9'/><path d='M15.5 8.5l-2 5-5 2 2-5z'/>";
    case IconKind::Clock:
        return "<circle cx='12' cy='12' r='8.5'/><path d='M12 7.5V12l3 2'/>";
    case IconKind::Plus:
        return "<path d='M12 5v14M5 12h14'/>";
    case IconKind::More:
        return "<circle fill='currentColor' cx='5.5' cy='12' r='1.6'/>"
               "<circle fill='currentColor' cx='12' cy='12' r='1.6'/>"
               "<circle fill='currentColor' cx='18.5' cy='12' r='1.6'/>";
    case IconKind::Close:
        return "<path d='M6 6l12 12M18 6L6 18'/>";
    case IconKind::Pencil:
        return "<path d='M4 20l1-4.5L15.5 5l3.5 3.5L8.5 19z'/><path d='M13.5 7l3.5 3.5'/>";
    case IconKind::Collections:
        return "<rect x='4' y='8' width='16' height='12' rx='2'/><path d='M6.5 5h11M9 2.5h6'/>";
    case IconKind::Sliders:
        return "<path d='M4 6h9M17 6h3M4 12h3M11 12h9M4 18h11M19 18h1'/>"
               "<circle cx='15' cy='6' r='2'/><circle cx='9' cy='12' r='2'/>"
               "<circle cx='17' cy='18' r='2'/>";
    case IconKind::Shield:
        return "<path d='M12 3l7.5 3v5.5c0 4.5-3.2 8.2-7.5 9.5-4.3-1.3-7.5-5-7.5-9.5V6z'/>";
    case IconKind::Keyboard:
        return "<rect x='2.5' y='6' width='19' height='12' rx='2'/>"
               "<path d='M6 10h1M9.5 10h1M13 10h1M16.5 10h1M6 14h1M8.5 14h7M16.5 14h1'/>";
    case IconKind::Book:
        return "<path d='M12 6.5C10 5 7 4.5 3.5 5v13c3.5-.5 6.5 0 8.5 1.5 2-1.5 5-2 8.5-1.5V5"
               "C17 4.5 14 5 12 6.5zM12 6.5v13'/>";
    case IconKind::Laptop:
        return "<rect x='5' y='5' width='14' height='10' rx='1.5'/><path d='M2.5 19h19'/>";
    case IconKind::Phone:
        return "<rect x='7' y='2.5' width='10' height='19' rx='2'/><path d='M11 18.5h2'/>";
    case IconKind::Monitor:
        return "<rect x='3' y='4' width='18' height='12' rx='1.5'/><path d='M9 20h6M12 16v4'/>";
    case IconKind::Computer:
        return "<rect x='3' y='5' width='12' height='9' rx='1.5'/><path d='M6 18h6M9 14v4'/>"
               "<rect x='17' y='5' width='4' height='14' rx='1'/>";
    case IconKind::Devices:
        return "<rect x='3' y='5' width='12' height='9' rx='1.5'/><path d='M2 17h14'/>"
               "<rect x='16' y='9' width='6' height='11' rx='1.5'/>";
    case IconKind::Pause:
        return "<circle cx='12' cy='12' r='8.5'/><path d='M10 8.5v7M14 8.5v7'/>";
    case IconKind::Play:
        return "<circle cx='12' cy='12' r='8.5'/><path d='M10 8.5l5.5 3.5-5.5 3.5z'/>";
    }
    // Reached only for a value outside the enumerators; the picture then has no shapes and draws
    // nothing.
    return "";
}

// The root element makes every shape unfilled and stroked at width 1.8 with round ends and joins;
// a shape that sets its own fill to currentColor is filled instead.
QByteArray svgFor(IconKind kind, const QColor& color) {
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' "
                     "stroke='currentColor' stroke-width='1.8' stroke-linecap='round' "
                     "stroke-linejoin='round'>";
    svg += svgBody(kind);
    svg += "</svg>";
    // HexRgb leaves out alpha, so the colour is written as "#rrggbb"; pixmap() applies the alpha
    // as painter opacity instead.
    const QByteArray name = color.name(QColor::HexRgb).toLatin1();
    // Replaces every occurrence, including the fill of filled shapes, so stroke and fill share one
    // colour; e.g. QColor(255, 0, 0, 128) becomes "#ff0000" in both.
    svg.replace("currentColor", name);
    return svg;
}

// The drawing of data/icons built into the program, as pictures of the sizes desktops ask for;
// drawn here, so that it needs no image plugin.
QIcon builtInIcon(const QString& name) {
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(name));
    QIcon icon;
    // Each size adds its own pixmap, so QIcon can pick the closest one; render() scales the SVG's
    // view box to fill the whole pixmap.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The icon installed under `name` in the desktop's icon theme, else the one built in.
QIcon themedIcon(const QString& name) {
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : builtInIcon(name);
}

} // namespace

QPixmap Icons::pixmap(IconKind kind, int size, const QColor& color, qreal devicePixelRatio) {
    // Function-local and never trimmed: it keeps one entry for each distinct key ever asked for.
    static QHash<QString, QPixmap> cache;
    // HexArgb keeps alpha, so colours that differ only in alpha get separate entries; e.g. Pin at
    // 14 pixels, opaque white, ratio 2 gives "3/14/#ffffffff/2".
    const QString key = QStringLiteral("%1/%2/%3/%4")
                            .arg(static_cast<int>(kind))
                            .arg(size)
                            .arg(color.name(QColor::HexArgb))
                            .arg(devicePixelRatio);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    // Rounds up to whole device pixels: a 14-pixel icon at ratio 1.25 needs 17.5, so it gets 18.
    const int pixels = qCeil(size * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svgFor(kind, color));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(color.alphaF());
    renderer.render(&painter);
    painter.end();
    // Set after drawing, so that drawing fills the device pixels and the pixmap is then laid out
    // at about its logical size.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    cache.insert(key, pixmap);
    return pixmap;
}

QIcon Icons::icon(IconKind kind, int size, const QColor& color) {
    QIcon icon;
    // Ratios 1 and 2, so a QIcon shown on a high-density screen has a sharp pixmap to use.
    icon.addPixmap(pixmap(kind, size, color, 1));
    icon.addPixmap(pixmap(kind, size, color, 2));
    return icon;
}

QIcon Icons::applicationIcon() {
    return themedIcon(AppIdentity::applicationId());
}

QIcon Icons::trayIcon() {
    return themedIcon(AppIdentity::trayIconName());
}

QIcon Icons::pausedTrayIcon() {
    const QIcon tray = trayIcon();
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The tray icon is drawn at half opacity; the badge then goes over it at full opacity.
        p.setOpacity(0.5);
        p.drawPixmap(0, 0, tray.pixmap(size));
        p.setOpacity(1);
        const qreal s = size;
        // A circle filling the bottom-right 54% of the square; at size 32 it starts at 14.72 and
        // is 17.28 across.
        const QRectF badge(s * 0.46, s * 0.46, s * 0.54, s * 0.54);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf5, 0x9e, 0x0b));
        p.drawEllipse(badge);
        p.setBrush(Qt::white);
        // Two bars, each 16% of the badge's width and 46% of its height, centred on it with one
        // bar width between them; at size 32 each bar is about 2.76 by 7.95.
        const qreal barWidth = badge.width() * 0.16;
        const qreal barHeight = badge.height() * 0.46;
        const qreal top = badge.center().y() - barHeight / 2;
        for (qreal x : {badge.center().x() - barWidth * 1.5, badge.center().x() + barWidth * 0.5})
            p.drawRect(QRectF(x, top, barWidth, barHeight));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace quillet
