#pragma once

#include "nativehost/MenuBarChannel.h"

namespace quillet {

// The channel that the tray icon and the command-line server deliver their requests to.
class LocalMenuBarChannel final : public MenuBarChannel {
public:
    void setCallHandler(CallHandler handler) override;
    // Runs the installed handler; a State error while none is installed yet.
    QCoro::Task<> deliver(QString method);

private:
    CallHandler m_handler;
};

} // namespace quillet
