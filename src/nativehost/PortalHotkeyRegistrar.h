#pragma once

#include "nativehost/GlobalHotkeyRegistrar.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <chrono>
#include <map>
#include <optional>

namespace quillet {

// System-wide shortcuts through the desktop's GlobalShortcuts portal
// (org.freedesktop.portal.GlobalShortcuts): a portal session binds the shortcuts with the
// triggers we prefer, and the portal tells each press (Activated). A session binds only once, so
// every change opens a new session and closes the old one. The desktop may ask the user before
// it binds: registering returns once the portal is asked, and `state` tells what came of it.
class PortalHotkeyRegistrar final : public QObject, public GlobalHotkeyRegistrar {
    Q_OBJECT
public:
    enum class State { Unbound, Binding, Bound, Refused };

    // How long the desktop may take to answer: at once for a session, the user's time for the
    // binding (it may show a dialog).
    static constexpr std::chrono::seconds kSessionTimeout{10};
    static constexpr std::chrono::minutes kBindTimeout{10};

    // `appId` names the program to the portal (the desktop entry's name).
    PortalHotkeyRegistrar(QDBusConnection bus, QString appId, QObject* parent = nullptr);
    ~PortalHotkeyRegistrar() override;

    // Whether the session's portal offers GlobalShortcuts.
    static QCoro::Task<bool> isOffered(QDBusConnection bus);

    QCoro::Task<> registerHotKey(HotKeyRecord record, std::function<void()> onKeyDown) override;
    QCoro::Task<> unregisterHotKey(HotKeyRecord record) override;

    State state() const { return m_state; }
    // The trigger the desktop bound, in its words ("Meta+Shift+T"), once bound.
    const QString& boundTrigger() const { return m_boundTrigger; }
    // Why the portal did not bind, when refused.
    const QString& problem() const { return m_problem; }
    // The portal session in use (an object path); empty when none.
    const QString& session() const { return m_session; }

Q_SIGNALS:
    void stateChanged();

public Q_SLOTS:
    // The portal's signal (D-Bus reaches public slots only).
    void onActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                     const QVariantMap& options);

private:
    struct Registration {
        HotKeyRecord record;
        std::function<void()> onKeyDown;
    };
    struct Answer {
        uint response = 2;
        QVariantMap results;
        QString error;
    };

    static QCoro::Task<> rebindLater(QPointer<PortalHotkeyRegistrar> self);
    QCoro::Task<> rebind();
    QCoro::Task<Answer> request(QString method, QVariantList arguments, QString token,
                                std::chrono::milliseconds timeout);
    QCoro::Task<> registerApplication();
    void closeSession();
    void setState(State state, QString problem = {});
    QString nextToken();
    static QString portalId(const HotKeyRecord& record);

    QDBusConnection m_bus;
    QString m_appId;
    std::map<QString, Registration> m_registrations;
    QString m_session;
    State m_state = State::Unbound;
    QString m_boundTrigger;
    QString m_problem;
    quint64 m_generation = 0;
    quint64 m_tokens = 0;
    bool m_registeredApplication = false;
};

} // namespace quillet
