#pragma once

#include "core/InstalledInstance.h"
#include "nativehost/LaunchAtStartupChannel.h"

namespace quillet {

// Turns the login item on and off through the host. Host errors reach the caller.
class LaunchAtStartupService final : public InstalledInstance<LaunchAtStartupService> {
public:
    explicit LaunchAtStartupService(LaunchAtStartupChannel& channel);

    QCoro::Task<bool> isEnabled();
    QCoro::Task<> setEnabled(bool enabled);
    // Changes the login item only when the host reports something other than `enabled`.
    QCoro::Task<> applySavedSetting(bool enabled);

private:
    LaunchAtStartupChannel& m_channel;
};

} // namespace quillet
