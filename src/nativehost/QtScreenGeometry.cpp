/*
 * Reads the primary screen's full size and, when Qt reports a valid available area, its visible
 * position and size; without a GUI application or a screen it throws.
 */
#include "nativehost/QtScreenGeometry.h"

#include "core/QuilletError.h"

#include <QGuiApplication>
#include <QScreen>

namespace quillet {

QCoro::Task<DisplayInfo> QtScreenGeometry::primaryDisplay() {
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen) {
        throw QuilletError(QuilletError::Kind::Unimplemented,
                           QStringLiteral("No screen is available"));
    }
    DisplayInfo info;
    info.size = screen->geometry().size();
    const QRect visible = screen->availableGeometry();
    // Otherwise the visible position and size keep whatever DisplayInfo starts them as.
    if (visible.isValid()) {
        info.visiblePosition = visible.topLeft();
        info.visibleSize = visible.size();
    }
    co_return info;
}

} // namespace quillet
