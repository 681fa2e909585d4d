#pragma once

#include "nativehost/WindowManager.h"

#include <QPointer>

namespace quillet {

class OverlayWindow;
class WindowPlacer;

// The window manager facility over the program's one Qt window.
class WidgetWindowManager final : public WindowManager {
    Q_OBJECT
public:
    // `placer`, when given, puts the window where setFrame() says on a desktop that would place
    // it elsewhere; it outlives this.
    explicit WidgetWindowManager(WindowPlacer* placer = nullptr, QObject* parent = nullptr);
    ~WidgetWindowManager() override;

    // Null before prepare().
    OverlayWindow* window() const { return m_window; }

    QCoro::Task<> prepare(WindowOptions options) override;
    QCoro::Task<> setFrame(QRect frame) override;
    QCoro::Task<> show() override;
    QCoro::Task<> focus() override;
    QCoro::Task<> hide() override;

private:
    OverlayWindow& requireWindow() const;
    static void markSkipTaskbar(OverlayWindow& window);

    QPointer<OverlayWindow> m_window;
    WindowPlacer* m_placer;
    bool m_skipTaskbar = true;
};

} // namespace quillet
