#pragma once

#include "core/Clock.h"

namespace quillet::testing {

// A clock that stands still until the test moves it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(DateTime now)
        : m_now(now) {}
    DateTime now() const override { return m_now.toLocal(); }
    void set(DateTime now) { m_now = now; }
    void advanceSeconds(qint64 seconds) { m_now = m_now.addMicroseconds(seconds * 1'000'000); }

private:
    DateTime m_now;
};

} // namespace quillet::testing
