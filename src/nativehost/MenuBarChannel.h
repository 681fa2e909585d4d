#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace quillet {

// Requests that reach the program from outside its window: the tray icon's menu and the command
// line ("toggleOverlay", "openSettings").
class MenuBarChannel {
public:
    using CallHandler = std::function<QCoro::Task<>(QString method)>;

    virtual ~MenuBarChannel() = default;
    // Replaces the handler; each call completes when the handler's task does.
    virtual void setCallHandler(CallHandler handler) = 0;
};

} // namespace quillet
