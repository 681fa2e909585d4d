#pragma once

#include "core/DateTime.h"

namespace quillet {

// Source of the current time; retention, relative times and login expiry read it so that tests
// can move time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    // The current time in the local zone.
    virtual DateTime now() const = 0;
    DateTime nowUtc() const { return now().toUtc(); }
};

} // namespace quillet
