#pragma once

#include "models/PasteKeyRules.h"

#include <QString>

namespace quillet {

// Sends a paste keystroke through the compositor, as a keyboard would, to whichever window has
// the keyboard.
class WaylandKeySender {
public:
    virtual ~WaylandKeySender() = default;

    // How, in words for the user ("through the compositor's virtual keyboard").
    virtual QString means() const = 0;
    // Queues the keystroke on the connection; it is sent when the connection is flushed.
    virtual void send(PasteKeys keys) = 0;
};

} // namespace quillet
