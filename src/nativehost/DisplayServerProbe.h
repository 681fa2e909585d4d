#pragma once

#include <QString>

#include <chrono>

namespace quillet {

// Asks the display servers named in the environment (WAYLAND_DISPLAY, then DISPLAY) for one
// answer each, within a deadline. A server that takes the connection and then says nothing
// would otherwise hold the program at start without a word: Qt and the Wayland library wait for
// it for good.
class DisplayServerProbe final {
public:
    static constexpr std::chrono::seconds kDeadline{5};

    // What did not answer in time, in words for the user; empty when each answered or refused
    // the connection outright (which the program reports as it always has). `checkX11` false
    // leaves DISPLAY alone (a platform other than X11 is chosen).
    static QString unanswered(bool checkX11, std::chrono::milliseconds deadline = kDeadline);
};

} // namespace quillet
