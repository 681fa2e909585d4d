#pragma once

#include "models/PasteKeyRules.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace quillet {

// Types into another program's window for the user: finds the window that has the keyboard,
// gives it the keyboard back later and sends it the paste keystroke.
class ActiveWindowPaster {
public:
    enum class Outcome {
        Pasted,
        // The window closed (or was hidden) meanwhile; nothing was sent.
        WindowGone,
        // The window did not take the keyboard in time; nothing was sent.
        NoFocus,
        // This desktop cannot do it (see unavailableReason).
        Unavailable,
    };

    virtual ~ActiveWindowPaster() = default;

    // Why this desktop lets the program type into no other window, in words for the user; empty
    // when it can.
    virtual QString unavailableReason() const = 0;
    // How the keystroke reaches the window, in words for the user ("through ..."); empty where
    // there is nothing to say beyond the keystroke itself.
    virtual QString means() const { return {}; }
    // The window that has the keyboard now; 0 when none, or when it is one of this program's own.
    virtual quint64 activeWindow() const = 0;
    // The class names the window gives (instance and class); empty when it gives none.
    virtual QStringList windowClasses(quint64 window) const = 0;
    // Activates the window, waits (bounded) until it has the keyboard and sends the keystroke.
    virtual QCoro::Task<Outcome> pasteInto(quint64 window, PasteKeys keys) = 0;
};

} // namespace quillet
