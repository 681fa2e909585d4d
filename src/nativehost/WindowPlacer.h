#pragma once

#include <QObject>
#include <QRect>

namespace quillet {

// Puts the program's window where the program wants it on desktops that place windows
// themselves and would put it elsewhere (sway floats an X11 window in the middle of the screen).
class WindowPlacer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The X11 window `window` goes to `frame` (in the X11 screen's pixels), now if it is shown
    // and each time it is shown again.
    virtual void place(quint32 window, QRect frame) = 0;
};

} // namespace quillet
