#pragma once

#include <QCoro/QCoroTask>

#include <optional>

namespace quillet {

// The host's launch-at-startup channel: whether the program starts when the user logs in.
class LaunchAtStartupChannel {
public:
    virtual ~LaunchAtStartupChannel() = default;
    // Null when the host cannot tell.
    virtual QCoro::Task<std::optional<bool>> isEnabled() = 0;
    // On return the login item is on or off as asked; failures are QuilletErrors.
    virtual QCoro::Task<> setEnabled(bool enabled) = 0;
};

} // namespace quillet
