/*
 * Tests the platform-facing services, each over a fake or a temporary directory.
 * LaunchAtStartupService is tested over FakeLaunchAtStartupChannel, and XdgAutostartChannel writes
 * and removes a real desktop entry under a QTemporaryDir. InstallLayout path derivation is checked
 * for installed prefixes and for the build tree this test runs from. BiometricAuthService's
 * availability and authentication results are checked over FakeBiometricFacility. Each coroutine
 * is run to completion with waitFor before its result is compared.
 */
#include "FakeBiometricFacility.h"
#include "FakeLaunchAtStartupChannel.h"
#include "core/AppIdentity.h"
#include "core/QuilletError.h"
#include "nativehost/InstallLayout.h"
#include "nativehost/XdgAutostartChannel.h"
#include "services/BiometricAuthService.h"
#include "services/LaunchAtStartupService.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "WaitFor.h"

using namespace quillet;
using namespace quillet::testing;

using Kind = BiometricFacility::Kind;
// Registered so that the vector of kinds can be a QTest data column.
Q_DECLARE_METATYPE(std::vector<quillet::BiometricFacility::Kind>)

class TestPlatformServices final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The service writes to the channel only when the host's state differs from the saved one. A
    // host that reports nothing counts as off. In every row, isEnabled reports the saved value
    // afterwards.
    void applySavedSettingOnlyWhenDifferent_data() {
        QTest::addColumn<std::optional<bool>>("host");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("setCalls");
        QTest::newRow("same on") << std::optional<bool>(true) << true << 0;
        QTest::newRow("same off") << std::optional<bool>(false) << false << 0;
        QTest::newRow("null counts as off") << std::optional<bool>() << false << 0;
        QTest::newRow("differs") << std::optional<bool>(false) << true << 1;
    }
    void applySavedSettingOnlyWhenDifferent() {
        QFETCH(std::optional<bool>, host);
        QFETCH(bool, saved);
        FakeLaunchAtStartupChannel channel;
        channel.enabled = host;
        LaunchAtStartupService service(channel);
        testing::waitFor(service.applySavedSetting(saved));
        QTEST(channel.setCalls, "setCalls");
        QCOMPARE(testing::waitFor(service.isEnabled()), saved);
    }

    // A failing set on the channel reaches the caller of applySavedSetting as a QuilletError.
    void hostErrorsReachTheCaller() {
        FakeLaunchAtStartupChannel channel;
        channel.failSet = true;
        LaunchAtStartupService service(channel);
        QVERIFY_THROWS_EXCEPTION(QuilletError, testing::waitFor(service.applySavedSetting(true)));
    }

    void autostartEntryComesAndGoes() {
        QTemporaryDir dir;
        // The program path contains a space, so the Exec line must quote it. The autostart
        // directory sits inside the temporary directory, so the user's real configuration is never
        // touched.
        XdgAutostartChannel channel(QStringLiteral("/opt/my apps/quillet"),
                                    dir.path() + QStringLiteral("/autostart"));
        // With no entry file yet, the channel reports false rather than an empty value.
        QCOMPARE(testing::waitFor(channel.isEnabled()), std::optional<bool>(false));
        testing::waitFor(channel.setEnabled(true));
        QFile entry(channel.entryPath());
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        QVERIFY(text.startsWith(QLatin1String("[Desktop Entry]\n")));
        QVERIFY(text.contains(QLatin1String("Exec=\"/opt/my apps/quillet\"\n")));
        // Named and drawn like the application's own desktop entry.
        QCOMPARE(QFileInfo(entry).fileName(),
                 AppIdentity::applicationId() + QStringLiteral(".desktop"));
        QVERIFY(text.contains(QStringLiteral("\nIcon=%1\n").arg(AppIdentity::applicationId())));
        QCOMPARE(testing::waitFor(channel.isEnabled()), std::optional<bool>(true));
        testing::waitFor(channel.setEnabled(false));
        QVERIFY(!QFile::exists(channel.entryPath()));
        // Disabling when the entry is already gone must not throw.
        testing::waitFor(channel.setEnabled(false)); // already off: fine
    }

    // An installed program finds the others from the installation's root, whatever the prefix.
    void installedLayoutFromEitherProgram_data() {
        QTest::addColumn<QString>("root");
        QTest::newRow("/usr") << "/usr";
        QTest::newRow("another prefix") << "/opt/my apps/quillet";
        // An empty root puts the program at "/bin/quillet", so the derived paths begin with
        // "/libexec" and "/lib".
        QTest::newRow("the file system's root") << "";
    }
    void installedLayoutFromEitherProgram() {
        QFETCH(QString, root);
        const std::string prefix = root.toStdString();
        // The command program lives in bin and the desktop program in libexec/quillet. Deriving a
        // layout from either program gives back the other and the same network module.
        const InstallLayout command = InstallLayout::ofProgram(prefix + "/bin/quillet");
        QVERIFY(!command.isBuildTree());
        const QString desktop = QString::fromStdString(command.desktopProgram());
        QVERIFY2(desktop.startsWith(root + QStringLiteral("/libexec/quillet/quillet-desktop")),
                 qPrintable(desktop));
        const InstallLayout fromDesktop = InstallLayout::ofProgram(desktop.toStdString());
        QCOMPARE(fromDesktop.commandProgram(), prefix + "/bin/quillet");
        QCOMPARE(fromDesktop.networkModule(), command.networkModule());
        const QString module = QString::fromStdString(command.networkModule());
        // The module path is only checked for a "/lib" prefix, so a library directory with a
        // suffix also passes.
        QVERIFY2(module.startsWith(root + QStringLiteral("/lib")) &&
                     module.endsWith(QLatin1String("/quillet/libquillet-network.so")),
                 qPrintable(module));
    }

    // This test runs from the build tree: the files the build made, which all exist.
    void buildTreeLayout() {
        // Every derived path must name an existing file, so a change to the build's output layout
        // fails here.
        const InstallLayout layout =
            InstallLayout::ofProgram(QCoreApplication::applicationFilePath().toStdString());
        QVERIFY(layout.isBuildTree());
        for (const std::string& path :
             {layout.commandProgram(), layout.desktopProgram(), layout.networkModule()})
            QVERIFY2(QFileInfo(QString::fromStdString(path)).isFile(), path.c_str());
        // A program elsewhere is an installed one.
        QVERIFY(!InstallLayout::ofProgram("/tmp/quillet").isBuildTree());
    }

    // In these rows, availability needs a device that can check or is supported, at least one
    // enrolled kind, and no facility error. Face takes priority over fingerprint for the label,
    // and any other kind or any failure gives the generic "Biometrics".
    void availability_data() {
        QTest::addColumn<bool>("canCheck");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<std::vector<Kind>>("enrolled");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<bool>("available");
        QTest::addColumn<QString>("label");
        QTest::newRow("fingerprint enrolled")
            << true << true << std::vector{Kind::Fingerprint} << false << true << "Fingerprint";
        QTest::newRow("sensor, nothing enrolled")
            << true << true << std::vector<Kind>{} << false << false << "Biometrics";
        QTest::newRow("face wins") << true << true << std::vector{Kind::Fingerprint, Kind::Face}
                                   << false << true << "Face";
        QTest::newRow("other kind")
            << false << true << std::vector{Kind::Strong} << false << true << "Biometrics";
        QTest::newRow("no device")
            << false << false << std::vector{Kind::Fingerprint} << false << false << "Biometrics";
        QTest::newRow("facility error")
            << true << true << std::vector{Kind::Fingerprint} << true << false << "Biometrics";
    }
    void availability() {
        FakeBiometricFacility facility;
        QFETCH(bool, canCheck);
        QFETCH(bool, supported);
        QFETCH(std::vector<Kind>, enrolled);
        QFETCH(bool, fail);
        facility.canCheck = canCheck;
        facility.supported = supported;
        facility.enrolled = enrolled;
        facility.fail = fail;
        BiometricAuthService service(facility);
        const BiometricAvailability result = testing::waitFor(service.checkAvailability());
        QTEST(result.isAvailable, "available");
        // In every row, hasEnrolledBiometrics equals isAvailable.
        QCOMPARE(result.hasEnrolledBiometrics, result.isAvailable);
        QTEST(result.label, "label");
    }

    // authenticate reports refusal and facility failure as false instead of throwing. It passes
    // the reason through and asks for biometric-only, sticky authentication without error dialogs.
    void authenticateNeverThrows() {
        FakeBiometricFacility facility;
        BiometricAuthService service(facility);
        QVERIFY(testing::waitFor(service.authenticate(QStringLiteral("Show the passphrase"))));
        QCOMPARE(facility.lastReason, QStringLiteral("Show the passphrase"));
        QVERIFY(facility.lastOptions.biometricOnly && facility.lastOptions.stickyAuth &&
                !facility.lastOptions.useErrorDialogs);
        facility.userAccepts = false;
        QVERIFY(!testing::waitFor(service.authenticate(QStringLiteral("r"))));
        facility.fail = true;
        QVERIFY(!testing::waitFor(service.authenticate(QStringLiteral("r"))));
    }
};

QTEST_GUILESS_MAIN(TestPlatformServices)
#include "tst_platformservices.moc"
