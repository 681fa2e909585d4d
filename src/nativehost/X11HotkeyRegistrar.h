#pragma once

#include "nativehost/GlobalHotkeyRegistrar.h"

#include <QAbstractNativeEventFilter>
#include <QSet>

#include <vector>

namespace quillet {

// System-wide shortcuts on X11: a passive key grab on the root window for the combination, also
// with Caps Lock and Num Lock held. A combination that another client holds is refused.
class X11HotkeyRegistrar final : public GlobalHotkeyRegistrar, public QAbstractNativeEventFilter {
public:
    X11HotkeyRegistrar();
    ~X11HotkeyRegistrar() override;

    QCoro::Task<> registerHotKey(HotKeyRecord record, std::function<void()> onKeyDown) override;
    QCoro::Task<> unregisterHotKey(HotKeyRecord record) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        QString identifier;
        quint8 keyCode = 0;
        quint16 modifiers = 0;
        std::function<void()> onKeyDown;
    };

    void grab(quint8 keyCode, quint16 modifiers, const HotKeyRecord& record);
    void ungrab(quint8 keyCode, quint16 modifiers);

    std::vector<Grab> m_grabs;
    QSet<quint8> m_held;
};

} // namespace quillet
