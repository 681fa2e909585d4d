/*
 * Wraps the host's login-item channel. It treats an empty answer from isEnabled as off, and
 * applySavedSetting reads the current state and writes only when it differs from the saved one.
 */
#include "services/LaunchAtStartupService.h"

namespace quillet {

LaunchAtStartupService::LaunchAtStartupService(LaunchAtStartupChannel& channel)
    : m_channel(channel) {
}

QCoro::Task<bool> LaunchAtStartupService::isEnabled() {
    const std::optional<bool> enabled = co_await m_channel.isEnabled();
    co_return enabled.value_or(false);
}

QCoro::Task<> LaunchAtStartupService::setEnabled(bool enabled) {
    co_await m_channel.setEnabled(enabled);
}

QCoro::Task<> LaunchAtStartupService::applySavedSetting(bool enabled) {
    if (co_await isEnabled() != enabled)
        co_await setEnabled(enabled);
}

} // namespace quillet
