#pragma once

#include "nativehost/WindowManager.h"

#include <QPointer>

namespace quillet {

class OverlayWindow;

// The window manager facility over the program's one Qt window.
class WidgetWindowManager final : public WindowManager {
    Q_OBJECT
public:
    explicit WidgetWindowManager(QObject* parent = nullptr);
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
    bool m_skipTaskbar = true;
};

} // namespace quillet
