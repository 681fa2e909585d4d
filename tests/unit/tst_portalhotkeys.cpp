/*
 * Tests PortalHotkeyRegistrar and ShortcutTriggerText against a fake desktop portal published on
 * the test's session bus. Desktop exports FakePortal, with its GlobalShortcuts slots, version
 * property and FakeRegistry adaptor, under the portal's service name. The registrar talks to it
 * over its own connection from clientBus(), so its calls arrive from a separate bus client.
 * FakePortal answers CreateSession and BindShortcuts by returning a request path and, 20 ms later,
 * emitting Response from that path, with results such as session_handle. activate() emits
 * Activated signals to imitate key presses. The tests poll until settled() reports Bound or
 * Refused.
 */
#include "WaitFor.h"
#include "models/AppHotkey.h"
#include "nativehost/PortalHotkeyRegistrar.h"
#include "nativehost/ShortcutTriggerText.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace quillet;

namespace {

// The portal's well-known name and object path. Session and request paths are built under kPath.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

} // namespace

// A shortcut as the portal sends it (a(sa{sv}) for a list); outside the unnamed namespace, so
// that the name moc writes for the slot's type is the one the type is registered under.
struct Shortcut {
    // The shortcut's id, which Activated later carries back.
    QString id;
    // The bind request sends preferred_trigger here, and the granted reply returns
    // trigger_description.
    QVariantMap properties;
};

// Lets a Shortcut list travel inside a QVariant, as granted does in the bind results.
Q_DECLARE_METATYPE(Shortcut)

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

namespace {

// A session of the stand-in: closed by its client, bound at most once, as the portal has it.
class FakeSession final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    // Set by Close. BindShortcuts refuses a closed session.
    bool closed = false;

public Q_SLOTS:
    void Close() { closed = true; }
};

// The desktop's portal as the program sees it: GlobalShortcuts and the host registry, each
// request answered with a Response signal on the request's own object a moment later.
class FakePortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    // How BindShortcuts is answered: 0 bound, 1 cancelled by the user, 2 refused.
    uint bindResponse = 0;
    // CreateSession fails outright with this error (a portal without the program's app id).
    QString createError;
    // Method names in the order they arrived, checked as a whole sequence by the tests.
    QStringList calls;
    // App ids received through the registry's Register call.
    QStringList registeredIds;
    // The preferred trigger of every shortcut asked to be bound, by session.
    QList<std::pair<QString, QString>> bound;
    // Keyed by session object path. Owning the objects keeps them alive while they are exported,
    // and the destructor of Desktop unregisters each path.
    std::map<QString, std::unique_ptr<FakeSession>> sessions;

    // Exported as the interface's version property, which isOffered may read.
    uint version() const { return 1; }

public Q_SLOTS:
    // With createError set, sendErrorReply makes QtDBus send an error in place of the return
    // value, so the empty path is never seen. Otherwise a session is exported at
    // kPath/session/<sender>/<session_handle_token>, and its path arrives later in the Response.
    QDBusObjectPath CreateSession(const QVariantMap& options) {
        calls << QStringLiteral("CreateSession");
        if (!createError.isEmpty()) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotAllowed"), createError);
            return {};
        }
        const QString session =
            QStringLiteral("%1/session/%2/%3")
                .arg(kPath, sender(),
                     options.value(QStringLiteral("session_handle_token")).toString());
        auto& object = sessions[session];
        object = std::make_unique<FakeSession>();
        QDBusConnection::sessionBus().registerObject(session, object.get(),
                                                     QDBusConnection::ExportAllSlots);
        return answerLater(options, 0, {{QStringLiteral("session_handle"), session}});
    }
    // Refuses an unknown or closed session, and a session that already has entries in bound, so
    // each session binds at most once. Each shortcut's preferred trigger is recorded and granted
    // back as "as bound: " plus the trigger. Bound shortcuts are returned in the results only when
    // bindResponse is 0.
    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session, const QList<Shortcut>& shortcuts,
                                  const QString&, const QVariantMap& options) {
        calls << QStringLiteral("BindShortcuts");
        const auto found = sessions.find(session.path());
        const bool again = std::any_of(bound.cbegin(), bound.cend(),
                                       [&](const auto& b) { return b.first == session.path(); });
        if (found == sessions.end() || found->second->closed || again) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                           QStringLiteral("bind once per session"));
            return {};
        }
        QList<Shortcut> granted;
        for (const Shortcut& s : shortcuts) {
            const QString trigger =
                s.properties.value(QStringLiteral("preferred_trigger")).toString();
            bound.append({session.path(), trigger});
            granted.append(Shortcut{
                s.id,
                {{QStringLiteral("trigger_description"), QStringLiteral("as bound: ") + trigger}}});
            // Only the last id per session is kept, which is enough because the registrar binds
            // one shortcut.
            lastIds[session.path()] = s.id;
        }
        return answerLater(options, bindResponse,
                           bindResponse == 0 ? QVariantMap{{QStringLiteral("shortcuts"),
                                                            QVariant::fromValue(granted)}}
                                             : QVariantMap{});
    }

public:
    // A press of the shortcut bound in `session` (its id, or `id` when given).
    void activate(const QString& session, QString id = {}) {
        // With no id given, the press uses the shortcut last bound in that session.
        if (id.isEmpty())
            id = lastIds[session];
        QDBusMessage signal = QDBusMessage::createSignal(
            kPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
            QStringLiteral("Activated"));
        // The arguments follow Activated's signature: session path, shortcut id, a timestamp (1
        // here) and empty options.
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1)
               << QVariantMap();
        QDBusConnection::sessionBus().send(signal);
    }
    // The shortcut id last bound for each session path, read by tests to aim or mis-aim presses.
    std::map<QString, QString> lastIds;

private:
    // The caller's unique bus name without its leading colon and with dots turned to underscores,
    // as portal paths write it ("1.42" after the colon becomes "1_42"). message() is only valid
    // while a D-Bus call is being handled, so this is only called from slots.
    QString sender() const {
        QString name = message().service().mid(1);
        return name.replace(QLatin1Char('.'), QLatin1Char('_'));
    }
    // The request path is predictable from the caller's handle_token, so the client can listen for
    // Response before the call returns.
    QDBusObjectPath answerLater(const QVariantMap& options, uint response, QVariantMap results) {
        const QString request =
            QStringLiteral("%1/request/%2/%3")
                .arg(kPath, sender(), options.value(QStringLiteral("handle_token")).toString());
        // The 20 ms timer makes Response leave after the method reply. The lambda captures by
        // value because it runs after this call has returned.
        QTimer::singleShot(20, this, [request, response, results] {
            QDBusMessage signal = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"));
            signal << response << results;
            QDBusConnection::sessionBus().send(signal);
        });
        return QDBusObjectPath(request);
    }
};

// Exported through ExportAdaptors on the portal's own object, so Register arrives at kPath under
// the registry interface.
class FakeRegistry final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.host.portal.Registry")
public:
    // Parented to the portal, so it is deleted with it.
    explicit FakeRegistry(FakePortal* portal)
        : QDBusAbstractAdaptor(portal)
        , m_portal(portal) {}

public Q_SLOTS:
    void Register(const QString& appId, const QVariantMap&) { m_portal->registeredIds << appId; }

private:
    FakePortal* m_portal;
};

// The portal on the test's session bus; the registrar talks to it over a connection of its own.
struct Desktop {
    Desktop() {
        // The Shortcut types must be registered before anything marshals them.
        qDBusRegisterMetaType<Shortcut>();
        qDBusRegisterMetaType<QList<Shortcut>>();
        new FakeRegistry(&portal);
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.registerObject(kPath, &portal,
                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                               QDBusConnection::ExportAdaptors);
        // Records whether the name could be taken. If another owner already holds it, the test
        // checks this and fails.
        registered = bus.registerService(kService);
    }
    // Unregisters the name, the portal and every session, so the next test starts on a clean
    // shared bus connection.
    ~Desktop() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(kService);
        bus.unregisterObject(kPath);
        for (const auto& [path, session] : portal.sessions)
            bus.unregisterObject(path);
    }
    FakePortal portal;
    bool registered = false;
};

// Each call opens a connection under a new name. connectToBus would return the existing connection
// for a name it has already seen, and that would not give a separate client.
QDBusConnection clientBus() {
    static int connections = 0;
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                         QStringLiteral("client%1").arg(++connections));
}

// The key from fromUsageCode is dereferenced without a check, so only usage codes that map to a
// key may be passed.
HotKeyRecord hotkey(std::vector<ModifierKey> modifiers, quint32 usage) {
    return AppHotkey(*PhysicalKey::fromUsageCode(usage), std::move(modifiers)).toHotKey();
}

// The application's default overlay combination, which the tests expect to be bound as
// "SHIFT+LOGO+t".
const HotKeyRecord kSuperShiftT = AppHotkey::defaultOverlay().toHotKey();

// Bound and Refused are the two states the registration ends in. Unbound is excluded because it is
// also where registration starts.
bool settled(const PortalHotkeyRegistrar& registrar) {
    return registrar.state() == PortalHotkeyRegistrar::State::Bound ||
           registrar.state() == PortalHotkeyRegistrar::State::Refused;
}

} // namespace

class TestPortalHotkeys final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The combinations as the portal and the compositors' configuration files write them.
    void triggerTexts_data() {
        // The modifiers column indexes the sets in triggerTexts. The output order of modifiers is
        // fixed whatever order is given: {Alt, Control} comes out as "CTRL+ALT". The portal writes
        // letters in lower case, and the last binding line writes them in upper case.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<quint32>("usage");
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("sway");
        QTest::addColumn<QString>("hyprland");
        QTest::newRow("the default") << 0 << usage::kKeyT << "SHIFT+LOGO+t"
                                     << "bindsym $mod+Shift+t exec quillet toggle"
                                     << "bind = SUPER SHIFT, T, exec, quillet toggle";
        QTest::newRow("control, alt and a digit")
            << 1 << (usage::kKeyboardPage | 0x1E) << "CTRL+ALT+1"
            << "bindsym Ctrl+Mod1+1 exec quillet toggle"
            << "bind = CTRL ALT, 1, exec, quillet toggle";
        QTest::newRow("a function key with super")
            << 2 << (usage::kKeyboardPage | 0x3E) << "LOGO+F5"
            << "bindsym $mod+F5 exec quillet toggle"
            << "bind = SUPER, F5, exec, quillet toggle";
        QTest::newRow("a named key") << 3 << (usage::kKeyboardPage | 0x2C) << "CTRL+space"
                                     << "bindsym Ctrl+space exec quillet toggle"
                                     << "bind = CTRL, space, exec, quillet toggle";
    }
    void triggerTexts() {
        QFETCH(int, modifiers);
        QFETCH(quint32, usage);
        QFETCH(QString, portal);
        QFETCH(QString, sway);
        QFETCH(QString, hyprland);
        const std::vector<std::vector<ModifierKey>> sets = {
            {ModifierKey::Meta, ModifierKey::Shift},
            {ModifierKey::Alt, ModifierKey::Control},
            {ModifierKey::Meta},
            {ModifierKey::Control}};
        const HotKeyRecord record = hotkey(sets[std::size_t(modifiers)], usage);
        QCOMPARE(ShortcutTriggerText::portalTrigger(record), portal);
        QCOMPARE(ShortcutTriggerText::swayBinding(record), sway);
        QCOMPARE(ShortcutTriggerText::hyprlandBinding(record), hyprland);
    }

    void offeredOnlyWhereThePortalHasIt() {
        // Without the portal on the bus, isOffered is false. It is true once Desktop has exported
        // the portal, and each check uses a fresh client connection.
        QVERIFY(!testing::waitFor(PortalHotkeyRegistrar::isOffered(clientBus())));
        Desktop desktop;
        QVERIFY(desktop.registered);
        QVERIFY(testing::waitFor(PortalHotkeyRegistrar::isOffered(clientBus())));
    }

    // The program names itself, opens a session, binds the combination it prefers and hears its
    // presses: those of its own session and shortcut only.
    void bindsAndHearsItsPresses() {
        Desktop desktop;
        PortalHotkeyRegistrar registrar(clientBus(), QStringLiteral("io.example.App"));
        int pressed = 0;
        testing::waitFor(registrar.registerHotKey(kSuperShiftT, [&pressed] { ++pressed; }));
        // Binding finishes through delayed Response signals, so the state is polled.
        QTRY_VERIFY_WITH_TIMEOUT(settled(registrar), 5000);
        QCOMPARE(registrar.state(), PortalHotkeyRegistrar::State::Bound);
        QCOMPARE(desktop.portal.registeredIds, QStringList{"io.example.App"});
        // The app id is registered before the session is created, and exactly one session and one
        // bind follow.
        QCOMPARE(desktop.portal.calls, QStringList({"CreateSession", "BindShortcuts"}));
        QCOMPARE(desktop.portal.bound.size(), 1);
        QCOMPARE(desktop.portal.bound[0].second, QStringLiteral("SHIFT+LOGO+t"));
        // The bound trigger comes from the portal's trigger_description, not from what was asked
        // for.
        QCOMPARE(registrar.boundTrigger(), QStringLiteral("as bound: SHIFT+LOGO+t"));

        const QString session = registrar.session();
        desktop.portal.activate(session);
        QTRY_COMPARE_WITH_TIMEOUT(pressed, 1, 5000);
        // A press from another session with the right id, and a press from the right session with
        // another id, are both ignored. Only the final valid press counts.
        desktop.portal.activate(QStringLiteral("/org/freedesktop/portal/desktop/session/x/other"),
                                desktop.portal.lastIds[session]);
        desktop.portal.activate(session, QStringLiteral("someone-elses"));
        desktop.portal.activate(session);
        QTRY_COMPARE_WITH_TIMEOUT(pressed, 2, 5000);
        // Gives any wrongly accepted signal time to arrive before the count is checked again.
        QTest::qWait(100);
        QCOMPARE(pressed, 2);
    }

    // A session binds once: a new combination is bound in a new session, the old one closed and
    // its presses no longer heard.
    void aChangeBindsInANewSession() {
        Desktop desktop;
        PortalHotkeyRegistrar registrar(clientBus(), QStringLiteral("io.example.App"));
        int pressed = 0;
        testing::waitFor(registrar.registerHotKey(kSuperShiftT, [&pressed] { ++pressed; }));
        QTRY_VERIFY_WITH_TIMEOUT(settled(registrar), 5000);
        const QString first = registrar.session();
        const QString firstId = desktop.portal.lastIds[first];

        // As the settings do it: withdrawn while the new one is recorded, then registered.
        testing::waitFor(registrar.unregisterHotKey(kSuperShiftT));
        QTRY_COMPARE_WITH_TIMEOUT(registrar.state(), PortalHotkeyRegistrar::State::Unbound, 5000);
        // Unregistering closes the old session through its Close method.
        QTRY_VERIFY_WITH_TIMEOUT(desktop.portal.sessions.at(first)->closed, 5000);
        const HotKeyRecord changed =
            hotkey({ModifierKey::Control, ModifierKey::Alt}, usage::kKeyboardPage | 0x19);
        // The new callback adds 10, so a press reaching the old callback would show as a count
        // other than 10.
        testing::waitFor(registrar.registerHotKey(changed, [&pressed] { pressed += 10; }));
        QTRY_VERIFY_WITH_TIMEOUT(settled(registrar), 5000);
        QCOMPARE(registrar.state(), PortalHotkeyRegistrar::State::Bound);
        const QString second = registrar.session();
        QVERIFY(second != first);
        QCOMPARE(desktop.portal.bound.size(), 2);
        // The test expects usage 0x19 to be written as "v" in the trigger.
        QCOMPARE(desktop.portal.bound[1], std::make_pair(second, QStringLiteral("CTRL+ALT+v")));
        // A new name for a new combination: the desktop would keep what it bound to an old name.
        QVERIFY(desktop.portal.lastIds[second] != firstId);

        // The press in the closed first session must be ignored. Only the press in the second
        // session counts.
        desktop.portal.activate(first, firstId);
        desktop.portal.activate(second);
        QTRY_COMPARE_WITH_TIMEOUT(pressed, 10, 5000);
        QTest::qWait(100);
        QCOMPARE(pressed, 10);
    }

    // A non-zero bind response is turned into the registrar's own problem text. A CreateSession
    // error is reported with its D-Bus message unchanged. Every case ends in Refused.
    void refusals_data() {
        QTest::addColumn<uint>("bindResponse");
        QTest::addColumn<QString>("createError");
        QTest::addColumn<QString>("problem");
        QTest::newRow("the user cancels the desktop's dialog")
            << 1u << QString() << "the binding was cancelled";
        QTest::newRow("the desktop refuses")
            << 2u << QString() << "the desktop refused the binding";
        QTest::newRow("no session without an app id") << 0u << "An app id is required"
                                                      << "An app id is required";
    }
    void refusals() {
        QFETCH(uint, bindResponse);
        QFETCH(QString, createError);
        QFETCH(QString, problem);
        Desktop desktop;
        desktop.portal.bindResponse = bindResponse;
        desktop.portal.createError = createError;
        PortalHotkeyRegistrar registrar(clientBus(), QStringLiteral("io.example.App"));
        int pressed = 0;
        testing::waitFor(registrar.registerHotKey(kSuperShiftT, [&pressed] { ++pressed; }));
        QTRY_VERIFY_WITH_TIMEOUT(settled(registrar), 5000);
        QCOMPARE(registrar.state(), PortalHotkeyRegistrar::State::Refused);
        QCOMPARE(registrar.problem(), problem);
    }
};

QTEST_MAIN(TestPortalHotkeys)
#include "tst_portalhotkeys.moc"
