#pragma once

#include "models/HotKeyRecord.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace quillet {

// System-wide shortcuts. Registrations are identified by the record's identifier.
class GlobalHotkeyRegistrar {
public:
    virtual ~GlobalHotkeyRegistrar() = default;
    // Fails (QuilletError) when the combination cannot be had, e.g. another program holds it.
    virtual QCoro::Task<> registerHotKey(HotKeyRecord record, std::function<void()> onKeyDown) = 0;
    virtual QCoro::Task<> unregisterHotKey(HotKeyRecord record) = 0;
};

} // namespace quillet
