#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

#include <QCoro/QCoroTask>

namespace quillet {

// How the one window is made.
struct WindowOptions {
    QSize size;
    bool alwaysOnTop = true;
    bool transparentBackground = true;
    bool skipTaskbar = true;
};

// The program's one window as the desktop sees it. A missing facility is an Unimplemented error.
class WindowManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Creates the window (not shown) with the options; completes when it is ready to show.
    virtual QCoro::Task<> prepare(WindowOptions options) = 0;
    // Moves and sizes the window at once, in logical pixels of the global screen space.
    virtual QCoro::Task<> setFrame(QRect frame) = 0;
    virtual QCoro::Task<> show() = 0;
    virtual QCoro::Task<> focus() = 0;
    virtual QCoro::Task<> hide() = 0;

Q_SIGNALS:
    // The window lost the keyboard focus to another window.
    void blurred();
};

} // namespace quillet
