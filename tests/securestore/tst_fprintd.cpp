/*
 * A fake fprintd daemon for the biometric tests. FakeFprintd puts a manager and a device object on
 * the session bus under the daemon's service name. FprintdBiometricFacility reaches them over a
 * second, named connection, and BiometricAuthService runs on top of the facility. Each test's data
 * columns set whether the manager reports a reader, which fingers are enrolled and how
 * verification ends. The device records the method calls it receives, so the order of claiming,
 * verifying and releasing can be checked.
 */
#include "WaitFor.h"
#include "nativehost/FprintdBiometricFacility.h"
#include "services/BiometricAuthService.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTest>
#include <QTimer>

using namespace quillet;

namespace {

const QString kService = QStringLiteral("net.reactivated.Fprint");
// Both where the device object is registered and what GetDefaultDevice returns, so the facility
// finds the device by following the manager's answer.
const QString kDevicePath = QStringLiteral("/net/reactivated/Fprint/Device/0");

// The reader as fprintd shows it: enrolled fingers and a verification that reports its result
// through VerifyStatus.
class FakeDevice final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.reactivated.Fprint.Device")
public:
    // Empty makes ListEnrolledFingers answer with the NoEnrolledPrints error instead of a list.
    QStringList fingers;
    // The final result VerifyStart reports, after a retry status that is not final.
    QString verifyResult = QStringLiteral("verify-match");
    // Method names in the order they arrived.
    QStringList calls;

public Q_SLOTS:
    QStringList ListEnrolledFingers(const QString&) {
        calls << QStringLiteral("ListEnrolledFingers");
        if (fingers.isEmpty()) {
            // Once an error reply is sent through QDBusContext, Qt discards the slot's return
            // value, so the caller sees only the error.
            sendErrorReply(QStringLiteral("net.reactivated.Fprint.Error.NoEnrolledPrints"),
                           QStringLiteral("none"));
        }
        return fingers;
    }
    void Claim(const QString&) { calls << QStringLiteral("Claim"); }
    void Release() { calls << QStringLiteral("Release"); }
    void VerifyStart(const QString&) {
        calls << QStringLiteral("VerifyStart");
        // Reports asynchronously after 50 ms, as a real reader would. The first status has done
        // set to false, so the facility has to keep waiting until the one with done set to true.
        QTimer::singleShot(50, this, [this] {
            Q_EMIT VerifyStatus(QStringLiteral("verify-retry-scan"), false);
            Q_EMIT VerifyStatus(verifyResult, true);
        });
    }
    void VerifyStop() { calls << QStringLiteral("VerifyStop"); }

Q_SIGNALS:
    void VerifyStatus(const QString& result, bool done);
};

class FakeManager final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.reactivated.Fprint.Manager")
public:
    bool hasDevice = true;

public Q_SLOTS:
    QDBusObjectPath GetDefaultDevice() {
        if (!hasDevice) {
            // Without a reader the caller gets the NoSuchDevice error; the path returned below is
            // then discarded.
            sendErrorReply(QStringLiteral("net.reactivated.Fprint.Error.NoSuchDevice"),
                           QStringLiteral("no reader"));
        }
        return QDBusObjectPath(kDevicePath);
    }
};

// The daemon's side on the session bus; the facility talks to it over a connection of its own.
struct FakeFprintd {
    FakeFprintd() {
        // The members are already constructed when this body runs, and the destructor body runs
        // before they are destroyed, so the objects are registered only while they exist.
        QDBusConnection bus = QDBusConnection::sessionBus();
        const auto options = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals;
        bus.registerObject(QStringLiteral("/net/reactivated/Fprint/Manager"), &manager, options);
        bus.registerObject(kDevicePath, &device, options);
        // False when the service name could not be taken on the bus; the tests check it before
        // going on.
        registered = bus.registerService(kService);
    }
    ~FakeFprintd() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(kService);
        bus.unregisterObject(QStringLiteral("/net/reactivated/Fprint/Manager"));
        bus.unregisterObject(kDevicePath);
    }
    FakeManager manager;
    FakeDevice device;
    bool registered = false;
};

QDBusConnection clientBus() {
    // Qt reuses a connection that already has this name, so every test shares one client
    // connection that is separate from the one the fake is exported on.
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
}

} // namespace

class TestFprintd final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutFprintdNothingIsAvailable() {
        // No FakeFprintd exists here, so nothing answers on the service name. The service must
        // then report nothing available and refuse authentication instead of failing.
        FprintdBiometricFacility facility(clientBus());
        BiometricAuthService service(facility);
        const BiometricAvailability availability = testing::waitFor(service.checkAvailability());
        QVERIFY(!availability.isAvailable);
        QCOMPARE(availability.label, QStringLiteral("Biometrics"));
        QVERIFY(!testing::waitFor(service.authenticate(QStringLiteral("Show the passphrase"))));
    }

    void availability_data() {
        QTest::addColumn<bool>("hasDevice");
        QTest::addColumn<QStringList>("fingers");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("label");
        // In every row the expected availability also stands for enrolled prints, and the label
        // reads "Fingerprint" only when a finger is enrolled.
        QTest::newRow("no reader") << false << QStringList() << false << "Biometrics";
        QTest::newRow("nothing enrolled") << true << QStringList() << false << "Biometrics";
        QTest::newRow("enrolled") << true << QStringList{"right-index-finger"} << true
                                  << "Fingerprint";
    }
    void availability() {
        QFETCH(bool, hasDevice);
        QFETCH(QStringList, fingers);
        QFETCH(bool, available);
        QFETCH(QString, label);
        FakeFprintd daemon;
        QVERIFY(daemon.registered);
        daemon.manager.hasDevice = hasDevice;
        daemon.device.fingers = fingers;
        FprintdBiometricFacility facility(clientBus());
        BiometricAuthService service(facility);
        const BiometricAvailability result = testing::waitFor(service.checkAvailability());
        QCOMPARE(result.isAvailable, available);
        QCOMPARE(result.hasEnrolledBiometrics, available);
        QCOMPARE(result.label, label);
    }

    void authenticate_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("match") << "verify-match" << true;
        QTest::newRow("no match") << "verify-no-match" << false;
        QTest::newRow("reader gone") << "verify-disconnected" << false;
    }
    void authenticate() {
        QFETCH(QString, result);
        QFETCH(bool, accepted);
        FakeFprintd daemon;
        daemon.device.fingers = QStringList{QStringLiteral("right-index-finger")};
        daemon.device.verifyResult = result;
        FprintdBiometricFacility facility(clientBus());
        BiometricAuthService service(facility);
        // The test resolves only once a final status arrives, so it depends on the retry status
        // being passed over.
        QCOMPARE(testing::waitFor(service.authenticate(QStringLiteral("Show the passphrase"))),
                 accepted);
        // The reader is always given back.
        QCOMPARE(daemon.device.calls,
                 QStringList({"Claim", "VerifyStart", "VerifyStop", "Release"}));
    }
};

QTEST_GUILESS_MAIN(TestFprintd)
#include "tst_fprintd.moc"
