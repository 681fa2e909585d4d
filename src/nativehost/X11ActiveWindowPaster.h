#pragma once

#include "nativehost/ActiveWindowPaster.h"

#include <chrono>

namespace quillet {

// The X11 form: the active window from the window manager (_NET_ACTIVE_WINDOW, else the input
// focus), activated again with a _NET_ACTIVE_WINDOW request, the keystroke sent through the
// XTest extension as if typed.
class X11ActiveWindowPaster final : public ActiveWindowPaster {
public:
    static constexpr std::chrono::milliseconds kFocusTimeout{500};

    QString unavailableReason() const override;
    quint64 activeWindow() const override;
    QStringList windowClasses(quint64 window) const override;
    QCoro::Task<Outcome> pasteInto(quint64 window, PasteKeys keys) override;
};

} // namespace quillet
