/*
 * A launch-at-startup switch in memory. isEnabled reports enabled, which a test may leave empty.
 * setEnabled counts each call, even a refused one, then either throws on failSet or stores the new
 * state.
 */
#pragma once

#include "core/QuilletError.h"
#include "nativehost/LaunchAtStartupChannel.h"

namespace quillet::testing {

class FakeLaunchAtStartupChannel final : public LaunchAtStartupChannel {
public:
    QCoro::Task<std::optional<bool>> isEnabled() override { co_return enabled; }
    QCoro::Task<> setEnabled(bool on) override {
        ++setCalls;
        if (failSet)
            throw QuilletError(QuilletError::Kind::Service, QStringLiteral("host refused"));
        enabled = on;
        co_return;
    }

    std::optional<bool> enabled = false;
    bool failSet = false;
    int setCalls = 0;
};

} // namespace quillet::testing
