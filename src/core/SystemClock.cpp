/*
 * Reads the current wall-clock time from std::chrono::system_clock and exposes one shared clock
 * instance that callers can use wherever a Clock is expected.
 */
#include "core/SystemClock.h"

#include <chrono>

namespace quillet {

DateTime SystemClock::now() const {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
    return DateTime::fromMicrosecondsSinceEpoch(micros, false);
}

const SystemClock& SystemClock::instance() {
    // A function-local static is built once, on the first call, with thread-safe initialisation.
    static const SystemClock clock;
    return clock;
}

} // namespace quillet
