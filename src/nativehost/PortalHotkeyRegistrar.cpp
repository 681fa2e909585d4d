#include "nativehost/PortalHotkeyRegistrar.h"

#include "models/AppHotkey.h"
#include "nativehost/ShortcutTriggerText.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingReply>
#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroDBusPendingReply>
#include <QCoro/QCoroSignal>

namespace quillet {

// One shortcut as the portal writes it: an id and its properties (a(sa{sv}) for a list).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

} // namespace quillet

Q_DECLARE_METATYPE(quillet::PortalShortcut)

namespace quillet {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// A request's answer, the Response signal on its object.
class ResponseListener final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool hasAnswer = false;
    uint response = 2;
    QVariantMap results;

public Q_SLOTS:
    void onResponse(uint code, const QVariantMap& values) {
        if (std::exchange(hasAnswer, true))
            return;
        response = code;
        results = values;
        Q_EMIT answered();
    }

Q_SIGNALS:
    void answered();
};

// Kept outside the coroutine: GCC 12 cannot keep the macro's array in a coroutine frame.
const char* const kResponseSlot = SLOT(onResponse(uint, QVariantMap));

QDBusMessage portalCall(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    return call;
}

void registerTypes() {
    static const bool done = [] {
        // D-Bus finds a slot for a signal by its parameters' type names, which are known only
        // once registered: a first connection in the process would fail without this.
        qRegisterMetaType<QDBusObjectPath>();
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

PortalHotkeyRegistrar::PortalHotkeyRegistrar(QDBusConnection bus, QString appId, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_appId(std::move(appId)) {
    registerTypes();
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

PortalHotkeyRegistrar::~PortalHotkeyRegistrar() {
    closeSession();
}

QCoro::Task<bool> PortalHotkeyRegistrar::isOffered(QDBusConnection bus) {
    // The portal lists only the interfaces a backend of this desktop implements.
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({kInterface, QStringLiteral("version")});
    QDBusPendingReply<QDBusVariant> reply = bus.asyncCall(get, 5000);
    co_await reply;
    co_return reply.isValid() && reply.value().variant().toUInt() >= 1;
}

QString PortalHotkeyRegistrar::portalId(const HotKeyRecord& record) {
    // Named after the combination: the desktop keeps what it once bound to a name (and binds a
    // name it knows again without asking), so a new combination needs a new name to be asked
    // for; binding it makes the desktop forget the old one.
    return QStringLiteral("shortcut-%1").arg(ShortcutTriggerText::portalTrigger(record));
}

QString PortalHotkeyRegistrar::nextToken() {
    return QStringLiteral("quillet%1").arg(++m_tokens);
}

QCoro::Task<> PortalHotkeyRegistrar::registerHotKey(HotKeyRecord record,
                                                    std::function<void()> onKeyDown) {
    const QString identifier = record.identifier;
    std::erase_if(m_registrations,
                  [&](const auto& entry) { return entry.second.record.identifier == identifier; });
    const QString id = portalId(record);
    m_registrations.insert_or_assign(id, Registration{std::move(record), std::move(onKeyDown)});
    rebindLater(this);
    co_return;
}

QCoro::Task<> PortalHotkeyRegistrar::unregisterHotKey(HotKeyRecord record) {
    const auto removed = std::erase_if(m_registrations, [&](const auto& entry) {
        return entry.second.record.identifier == record.identifier;
    });
    if (removed > 0)
        rebindLater(this);
    co_return;
}

QCoro::Task<> PortalHotkeyRegistrar::rebindLater(QPointer<PortalHotkeyRegistrar> self) {
    if (!self)
        co_return;
    try {
        auto task = self->rebind();
        co_await task;
    } catch (const std::exception& e) {
        qWarning().noquote() << "The global shortcut could not be bound:" << e.what();
    }
}

QCoro::Task<> PortalHotkeyRegistrar::registerApplication() {
    if (std::exchange(m_registeredApplication, true) || m_appId.isEmpty())
        co_return;
    // Programs outside a sandbox name themselves to the portal before anything else (portals
    // from 1.19 on; older ones guess the name and answer UnknownMethod here).
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.host.portal.Registry"),
        QStringLiteral("Register"));
    call.setArguments({m_appId, QVariantMap()});
    QDBusPendingReply<> reply = m_bus.asyncCall(call, 5000);
    co_await reply;
}

QCoro::Task<PortalHotkeyRegistrar::Answer>
PortalHotkeyRegistrar::request(QString method, QVariantList arguments, QString token,
                               std::chrono::milliseconds timeout) {
    // The answer comes as a signal on an object whose path the portal derives from our name and
    // the token: listened for before asking, so that it cannot come first.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    QString path =
        QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    ResponseListener listener;
    const char* const slot = kResponseSlot;
    m_bus.connect(kService, path, kRequestInterface, QStringLiteral("Response"), &listener, slot);
    QPointer<PortalHotkeyRegistrar> self(this);
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&deadline, &QTimer::timeout, &listener, [&listener, &timedOut] {
        timedOut = true;
        listener.onResponse(2, {});
    });
    deadline.start(timeout);
    QDBusPendingReply<QDBusObjectPath> reply = m_bus.asyncCall(portalCall(method, arguments));
    co_await reply;
    Answer answer;
    if (!self) {
        co_return answer;
    }
    if (!reply.isValid()) {
        m_bus.disconnect(kService, path, kRequestInterface, QStringLiteral("Response"), &listener,
                         slot);
        answer.error = reply.error().message();
        co_return answer;
    }
    if (reply.value().path() != path) {
        // An older portal chose the path itself.
        m_bus.disconnect(kService, path, kRequestInterface, QStringLiteral("Response"), &listener,
                         slot);
        path = reply.value().path();
        m_bus.connect(kService, path, kRequestInterface, QStringLiteral("Response"), &listener,
                      slot);
    }
    if (!listener.hasAnswer)
        co_await qCoro(&listener, &ResponseListener::answered);
    if (self) {
        m_bus.disconnect(kService, path, kRequestInterface, QStringLiteral("Response"), &listener,
                         slot);
    }
    answer.response = listener.response;
    answer.results = listener.results;
    if (timedOut)
        answer.error = QStringLiteral("the desktop did not answer");
    co_return answer;
}

QCoro::Task<> PortalHotkeyRegistrar::rebind() {
    const quint64 generation = ++m_generation;
    QPointer<PortalHotkeyRegistrar> self(this);
    closeSession();
    if (m_registrations.empty()) {
        setState(State::Unbound);
        co_return;
    }
    setState(State::Binding);
    auto naming = registerApplication();
    co_await naming;
    if (!self || generation != m_generation)
        co_return;
    const QString sessionToken = nextToken();
    const QVariantMap sessionOptions{{QStringLiteral("handle_token"), nextToken()},
                                     {QStringLiteral("session_handle_token"), sessionToken}};
    auto create =
        request(QStringLiteral("CreateSession"), QVariantList{sessionOptions},
                sessionOptions.value(QStringLiteral("handle_token")).toString(), kSessionTimeout);
    const Answer created = co_await create;
    if (!self)
        co_return;
    const QString session = created.results.value(QStringLiteral("session_handle")).toString();
    if (generation != m_generation) {
        // A newer change took over meanwhile.
        if (!session.isEmpty())
            m_bus.asyncCall(QDBusMessage::createMethodCall(
                kService, session, QStringLiteral("org.freedesktop.portal.Session"),
                QStringLiteral("Close")));
        co_return;
    }
    if (created.response != 0 || session.isEmpty()) {
        setState(State::Refused, created.error.isEmpty()
                                     ? QStringLiteral("the portal opened no session")
                                     : created.error);
        co_return;
    }
    m_session = session;

    QList<PortalShortcut> shortcuts;
    for (const auto& [id, registration] : m_registrations) {
        const HotKeyRecord& record = registration.record;
        shortcuts.append(PortalShortcut{
            id,
            {{QStringLiteral("description"), QStringLiteral("Open the clipboard strip")},
             {QStringLiteral("preferred_trigger"), ShortcutTriggerText::portalTrigger(record)}}});
    }
    const QString token = nextToken();
    const QVariantList bindArguments{QVariant::fromValue(QDBusObjectPath(session)),
                                     QVariant::fromValue(shortcuts), QString(),
                                     QVariantMap{{QStringLiteral("handle_token"), token}}};
    auto bind = request(QStringLiteral("BindShortcuts"), bindArguments, token, kBindTimeout);
    const Answer bound = co_await bind;
    if (!self || generation != m_generation)
        co_return;
    if (bound.response != 0) {
        setState(State::Refused, !bound.error.isEmpty() ? bound.error
                                 : bound.response == 1
                                     ? QStringLiteral("the binding was cancelled")
                                     : QStringLiteral("the desktop refused the binding"));
        co_return;
    }
    QVariant grantedList = bound.results.value(QStringLiteral("shortcuts"));
    if (!grantedList.isValid()) {
        // After asking the user the desktop answers without the list: asked for apart.
        const QString listToken = nextToken();
        const QVariantList listArguments{QVariant::fromValue(QDBusObjectPath(session)),
                                         QVariantMap{{QStringLiteral("handle_token"), listToken}}};
        auto list =
            request(QStringLiteral("ListShortcuts"), listArguments, listToken, kSessionTimeout);
        const Answer listed = co_await list;
        if (!self || generation != m_generation)
            co_return;
        grantedList = listed.results.value(QStringLiteral("shortcuts"));
    }
    QList<PortalShortcut> granted;
    if (grantedList.canConvert<QDBusArgument>())
        grantedList.value<QDBusArgument>() >> granted;
    m_boundTrigger.clear();
    for (const PortalShortcut& shortcut : granted) {
        if (m_registrations.count(shortcut.id))
            m_boundTrigger =
                shortcut.properties.value(QStringLiteral("trigger_description")).toString();
    }
    setState(State::Bound);
}

void PortalHotkeyRegistrar::closeSession() {
    if (m_session.isEmpty())
        return;
    m_bus.asyncCall(QDBusMessage::createMethodCall(kService, m_session,
                                                   QStringLiteral("org.freedesktop.portal.Session"),
                                                   QStringLiteral("Close")));
    m_session.clear();
    m_boundTrigger.clear();
}

void PortalHotkeyRegistrar::setState(State state, QString problem) {
    if (state == m_state && problem == m_problem)
        return;
    m_state = state;
    m_problem = std::move(problem);
    Q_EMIT stateChanged();
    notifyStatusChanged();
}

void PortalHotkeyRegistrar::onActivated(const QDBusObjectPath& session, const QString& id,
                                        qulonglong, const QVariantMap&) {
    if (m_session.isEmpty() || session.path() != m_session)
        return;
    const auto found = m_registrations.find(id);
    if (found == m_registrations.end())
        return;
    // A copy: the handler may change the registrations.
    const std::function<void()> handler = found->second.onKeyDown;
    handler();
}

} // namespace quillet

#include "PortalHotkeyRegistrar.moc"
