/*
 * Implements WindowManager over one OverlayWindow that prepare creates on its first call and
 * reuses after. prepare applies frame, taskbar, stacking and transparency options and creates the
 * native window. setFrame, show, focus and hide throw a State error until then. The window's
 * deactivation is forwarded as blurred. With a WindowPlacer, setFrame also places the native
 * window in device pixels.
 */
#include "ui/platform/WidgetWindowManager.h"

#include "core/QuilletError.h"
#include "nativehost/WindowPlacer.h"
#include "nativehost/X11Display.h"
#include "ui/platform/OverlayWindow.h"

#include <QWindow>

namespace quillet {

WidgetWindowManager::WidgetWindowManager(WindowPlacer* placer, QObject* parent)
    : WindowManager(parent)
    , m_placer(placer) {
}

WidgetWindowManager::~WidgetWindowManager() {
    // m_window is a QPointer, so if the window was destroyed elsewhere this deletes null.
    delete m_window;
}

OverlayWindow& WidgetWindowManager::requireWindow() const {
    if (!m_window) {
        throw QuilletError(QuilletError::Kind::State,
                           QStringLiteral("The window has not been prepared"));
    }
    return *m_window;
}

QCoro::Task<> WidgetWindowManager::prepare(WindowOptions options) {
    if (!m_window) {
        m_window = new OverlayWindow();
        // The connection is made only on creation, so repeated prepare calls never duplicate it.
        connect(m_window, &OverlayWindow::deactivated, this, &WindowManager::blurred);
    }
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    // Qt::Tool keeps the window off the taskbar; a plain Qt::Window shows up there.
    flags |= options.skipTaskbar ? Qt::Tool : Qt::Window;
    if (options.alwaysOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    // Changing flags recreates the window's platform state, so prepare is meant to run before
    // show, not while the window is shown.
    m_window->setWindowFlags(flags);
    m_window->setAttribute(Qt::WA_TranslucentBackground, options.transparentBackground);
    m_window->resize(options.size);
    // Kept for show(), which applies the X11 skip states.
    m_skipTaskbar = options.skipTaskbar;
    // Creating the native window now makes the first show immediate.
    m_window->winId();
    co_return;
}

void WidgetWindowManager::markSkipTaskbar(OverlayWindow& window) {
    // Taskbars and pagers leave the window out; X11 only, elsewhere the tool flag does it.
    try {
        // Any QuilletError from the X11 display is swallowed; the window then shows without these
        // states.
        X11Display::current().addWindowStates(
            static_cast<quint32>(window.winId()),
            {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
    } catch (const QuilletError&) {
    }
}

QCoro::Task<> WidgetWindowManager::setFrame(QRect frame) {
    OverlayWindow& window = requireWindow();
    window.setGeometry(frame);
    if (m_placer) {
        // The X11 screen's pixels are the window's device pixels.
        const qreal ratio = window.devicePixelRatioF();
        // Each coordinate is scaled and rounded on its own, for example frame (10, 20, 300, 200)
        // at ratio 1.5 becomes (15, 30, 450, 300).
        const QRect native(QPoint(qRound(frame.x() * ratio), qRound(frame.y() * ratio)),
                           QSize(qRound(frame.width() * ratio), qRound(frame.height() * ratio)));
        m_placer->place(static_cast<quint32>(window.winId()), native);
    }
    co_return;
}

QCoro::Task<> WidgetWindowManager::show() {
    OverlayWindow& window = requireWindow();
    // The states are set only when showing from hidden, right before the window is mapped.
    if (m_skipTaskbar && !window.isVisible())
        markSkipTaskbar(window);
    window.show();
    window.raise();
    co_return;
}

QCoro::Task<> WidgetWindowManager::focus() {
    OverlayWindow& window = requireWindow();
    // Both the widget-level and the QWindow-level activation are requested; the handle may still
    // be null, hence the check.
    window.activateWindow();
    if (QWindow* handle = window.windowHandle())
        handle->requestActivate();
    co_return;
}

QCoro::Task<> WidgetWindowManager::hide() {
    requireWindow().hide();
    co_return;
}

} // namespace quillet
