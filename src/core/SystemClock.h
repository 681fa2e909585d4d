/*
 * A Clock whose time comes from the system wall clock.
 */
#pragma once

#include "core/Clock.h"

namespace quillet {

class SystemClock final : public Clock {
public:
    DateTime now() const override;
    static const SystemClock& instance();
};

} // namespace quillet
