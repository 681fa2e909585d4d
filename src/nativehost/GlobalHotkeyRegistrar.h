#pragma once

#include "models/HotKeyRecord.h"

#include <QString>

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

    // What the Shortcuts settings say of the shortcut here: how it reaches the program, or what
    // the user must do for it; empty when there is nothing to say.
    virtual QString statusText(const HotKeyRecord& record) const {
        Q_UNUSED(record);
        return {};
    }
    // Told whenever statusText may read differently (the desktop answered, say).
    void setStatusListener(std::function<void()> listener) {
        m_statusListener = std::move(listener);
    }

protected:
    void notifyStatusChanged() const {
        if (m_statusListener)
            m_statusListener();
    }

private:
    std::function<void()> m_statusListener;
};

} // namespace quillet
