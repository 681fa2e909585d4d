/*
 * Drives the settings window offscreen against a local backend stack and a real sync engine,
 * checking what the labels show, what reaches stored settings and the secure store, and the state
 * of the engine. initTestCase starts the stack once, creates the shared account and sets the
 * initializer environment; each test then builds its own SyncTestDevice. Tests that need a
 * different account format or client options reset the initializer first, and the outage test
 * restores the default environment when it ends. Alerts are answered by registering a reply with
 * answerNextAlert before the call that raises them, and screenshots are saved along the way.
 */
#include "Alerts.h"
#include "EarlierDeviceRecord.h"
#include "FakeBiometricFacility.h"
#include "LocalbaseStack.h"
#include "LoopbackFaultProxy.h"
#include "Screenshots.h"
#include "SyncTestDevice.h"
#include "WaitFor.h"

#include "core/Uuid.h"
#include "models/SupabaseApiKey.h"
#include "services/BiometricAuthService.h"
#include "services/ExportFileService.h"
#include "sync/supabase/SupabaseInitializer.h"
#include "sync/supabase/SupabaseSyncBackend.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/PrivacySettingsView.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/SyncQrDialog.h"
#include "utils/AppTranslations.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Shared by every account created here, so sign-ins in different tests use the same password.
const QString kPassword = QStringLiteral("window password");

// The texts of the visible labels of a widget tree, in order.
QStringList visibleTexts(const QWidget& root) {
    QStringList texts;
    // findChildren searches the whole tree. isVisibleTo judges visibility relative to root, so a
    // label counts even if root itself is not shown, and empty labels are skipped.
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&root) && !label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

// The seconds the status line gives until the next try while offline, or -1.
int secondsToRetry(const QLabel& line) {
    // Built once and reused. It needs the exact form with an em dash and a whole number of
    // seconds; a hidden line or any other text gives -1.
    static const QRegularExpression pattern(
        QStringLiteral("^Offline \u2014 will retry in (\\d+) s$"));
    const QRegularExpressionMatch match = pattern.match(line.text());
    return line.isVisible() && match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

// The settings screen on the real sync engine and the local stack, offscreen.
class TestSettingsWindow final : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalbaseStack> m_stack;
    // Passed by address into the initializer environment, so it has to stay alive while that
    // environment is in use; a test member lasts for the whole run.
    FakeSecureStore m_sessions;

private Q_SLOTS:
    // The expected strings below, including the plural forms "1 connected device", "1 clip" and "3
    // copies", assume English.
    void initTestCase() {
        // The screen in English, with the English plural forms.
        AppTranslations::install(QLocale(QLocale::English, QLocale::UnitedStates));
        m_stack = std::make_unique<LocalbaseStack>();
        // Without a running stack nothing else can work, so the stack's own error is printed here.
        QVERIFY2(m_stack->isRunning(), qPrintable(m_stack->error()));
        QVERIFY(m_stack->createUser(QStringLiteral("window@example.org"), kPassword));
        SupabaseInitializer::setEnvironment({&m_sessions, &SystemClock::instance(), {}});
    }
    void cleanupTestCase() { SupabaseInitializer::reset(); }

    // Walks one account from sync off through project setup, sign-in, the passphrase and the data
    // download, in the order the screen requires.
    void signInPassphraseAndDownload() {
        SyncTestDevice device;
        device.start(*m_stack, 0, {});
        FakeBiometricFacility fingerprints;
        BiometricAuthService biometrics{fingerprints};
        QTemporaryDir downloads;
        // The first provider points at the temporary downloads folder, and the other two return
        // empty strings; the download message below names the first.
        ExportFileService exports(SystemClock::instance(),
                                  {[&downloads] { return downloads.path(); },
                                   [] { return QString(); },
                                   [](const char*) {
                                       return QString();
                                   }});
        // Counts calls to the close callback; none of the steps below may close the window.
        int closed = 0;
        SettingsWindow window({device.settings, device.engine, &biometrics, &exports},
                              [&closed] { ++closed; });
        window.resize(860, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        GeneralSettingsView& general = *window.general();
        saveScreenshot(window, QStringLiteral("settings-general-off.png"));

        // Sync off: no project, no account.
        QVERIFY(!general.urlField()->isVisibleTo(&window));
        // Turning sync on is what shows the project fields.
        testing::waitFor(device.settings.setMultiDeviceSyncEnabled(true));
        QVERIFY(general.urlField()->isVisibleTo(&window));

        // A bare host is refused; nothing is stored.
        QTest::keyClicks(general.urlField(), QStringLiteral("example.org"));
        QTest::keyClicks(general.anonKeyField(), QString::fromUtf8(m_stack->anonKey()));
        QVERIFY(!testing::waitFor(general.applySupabaseConfig()));
        QVERIFY(
            visibleTexts(general).contains(QStringLiteral("Enter a valid Supabase project URL.")));
        QVERIFY(device.settings.settings().supabaseUrl.isEmpty());

        // A secret key is refused with its reason and kept nowhere, not even in the field; the
        // field asks for the publishable key.
        QVERIFY(visibleTexts(general).contains(QStringLiteral("Publishable key")));
        general.urlField()->setText(m_stack->url());
        // setText replaces what was typed; the secret key must be refused and the field cleared as
        // well as the setting.
        general.anonKeyField()->setText(QString::fromUtf8(m_stack->secretKey()));
        QVERIFY(!testing::waitFor(general.applySupabaseConfig()));
        QCOMPARE(window.state().errorMessage, SupabaseApiKey::secretKeyRefused());
        QVERIFY(general.anonKeyField()->text().isEmpty());
        QVERIFY(device.settings.settings().supabaseAnonKey.isEmpty());
        // The emptied field now gets the publishable key, which the later steps need.
        QTest::keyClicks(general.anonKeyField(), QString::fromUtf8(m_stack->publishableKey()));

        // A wrong password: the message, the password kept, also seen under Privacy.
        general.urlField()->setText(QStringLiteral("  ") + m_stack->url() + QStringLiteral(" "));
        QTest::keyClicks(general.emailField(), QStringLiteral("window@example.org"));
        QTest::keyClicks(general.passwordField(), QStringLiteral("nope"));
        testing::waitFor(general.signIn());
        // value_or keeps the message printable if no error is set.
        const QString refused = window.state().errorMessage.value_or(QString());
        QVERIFY2(refused.startsWith(QStringLiteral("Sign in failed: Invalid login credentials")),
                 qPrintable(refused));
        QCOMPARE(general.passwordField()->text(), QStringLiteral("nope"));
        QCOMPARE(device.settings.settings().supabaseUrl, m_stack->url()); // stored trimmed
        window.selectSection(SettingsSection::Privacy);
        QVERIFY(visibleTexts(*window.privacy()).contains(refused));
        window.selectSection(SettingsSection::General);

        // The right password clears the error, empties the password field and shows the account,
        // the passphrase prompt and the pairing button.
        general.passwordField()->setText(kPassword);
        testing::waitFor(general.signIn());
        QVERIFY(!window.state().errorMessage);
        QVERIFY(general.passwordField()->text().isEmpty());
        QVERIFY(visibleTexts(general).contains(QStringLiteral("window@example.org")));
        QVERIFY(visibleTexts(general).contains(
            QStringLiteral("Set an encryption passphrase in Privacy settings")));
        QVERIFY(buttonNamed(general, QStringLiteral("Show pairing QR code")));
        saveScreenshot(window, QStringLiteral("settings-general-signed-in.png"));

        // Privacy: mismatch, then the first passphrase; sync connects.
        window.selectSection(SettingsSection::Privacy);
        PrivacySettingsView& privacy = *window.privacy();
        saveScreenshot(window, QStringLiteral("settings-privacy-unset.png"));
        // The passphrase keeps its surrounding spaces when stored, while the hint is trimmed.
        QTest::keyClicks(privacy.passphraseField(), QStringLiteral(" spaced "));
        // Rated as it is typed, plainly.
        QVERIFY(privacy.strengthLine()->isVisibleTo(&window));
        QVERIFY2(privacy.strengthLine()->text().startsWith(QLatin1String("Strength: Weak")),
                 qPrintable(privacy.strengthLine()->text()));
        QTest::keyClicks(privacy.confirmField(), QStringLiteral("other"));
        testing::waitFor(privacy.savePassphrase());
        QCOMPARE(window.state().errorMessage, QStringLiteral("Passphrases do not match"));
        privacy.confirmField()->setText(QStringLiteral(" spaced "));
        privacy.hintField()->setText(QStringLiteral("  the usual  "));
        testing::waitFor(privacy.savePassphrase());
        QVERIFY(device.engine.isUnlocked());
        QCOMPARE(device.secure.values[QStringLiteral("sync_encryption_passphrase")],
                 QStringLiteral(" spaced "));
        QCOMPARE(device.settings.settings().passphraseHint, QStringLiteral("the usual"));
        QVERIFY(privacy.passphraseField()->text().isEmpty());
        // Connecting finishes asynchronously, so the status is polled.
        QTRY_COMPARE(int(device.engine.status()), int(SyncStatus::Synced));
        QVERIFY(visibleTexts(privacy).contains(
            QStringLiteral("Passphrase saved \u2014 hint: the usual")));
        QVERIFY(!privacy.strengthLine()->isVisibleTo(&window));
        // A new account starts with the strong key; there is nothing to strengthen.
        QCOMPARE(int(device.engine.keyFormat()), int(SyncEngine::KeyFormat::Argon2id));
        QVERIFY(!privacy.strengthenButton()->isVisibleTo(&window));
        saveScreenshot(window, QStringLiteral("settings-privacy-set.png"));

        window.selectSection(SettingsSection::General);
        QTRY_VERIFY(visibleTexts(general).contains(QStringLiteral("1 connected device")));
        QVERIFY(visibleTexts(general).contains(QStringLiteral("Linux \u00b7 This device")));
        QVERIFY(visibleTexts(general).contains(QStringLiteral("Synced")));
        saveScreenshot(window, QStringLiteral("settings-general-synced.png"));

        // Changing the passphrase asks first; cancelling changes nothing.
        const int pushed = device.engine.counters().recordsPushed;
        device.capture({.text = QStringLiteral("kept")});
        QTRY_VERIFY(device.engine.counters().recordsPushed > pushed);
        window.selectSection(SettingsSection::Privacy);
        privacy.passphraseField()->setText(QStringLiteral("new one"));
        privacy.confirmField()->setText(QStringLiteral("new one"));
        QString question;
        // The reply must be registered before changePassphrase, which raises the question; Cancel
        // must leave the clip and the typed passphrase.
        answerNextAlert(QStringLiteral("Cancel"), &question);
        testing::waitFor(privacy.changePassphrase());
        QVERIFY(
            question.startsWith(QStringLiteral("Changing your encryption passphrase will erase")));
        QCOMPARE(device.repo.items().size(), 1);
        QCOMPARE(privacy.passphraseField()->text(), QStringLiteral("new one"));

        // The download writes the archive and names it.
        QString done;
        // The OK reply also captures the message, which gives the clip count and the downloads
        // path.
        answerNextAlert(QStringLiteral("OK"), &done);
        testing::waitFor(privacy.downloadSyncData());
        QVERIFY2(done.startsWith(QStringLiteral("Saved 1 clip to Downloads:\n") + downloads.path()),
                 qPrintable(done));
        QVERIFY(!window.state().errorMessage);
        QCOMPARE(closed, 0);
        // Signs out so that the account's session does not carry into later tests.
        testing::waitFor(device.engine.signOut());
    }

    // An account of the passphrase-only format: Privacy offers to strengthen it and shows the
    // re-encryption until it is done.
    void strengtheningAnOldWorkspace() {
        // Reset first so this test's device is set up fresh by the initializer.
        SupabaseInitializer::reset();
        const QString email = QStringLiteral("old-window@example.org");
        QVERIFY(m_stack->createUser(email, kPassword));
        SyncTestDevice device;
        device.start(*m_stack, 2, {});
        testing::waitFor(device.engine.signIn(email, kPassword));
        const QString user = device.engine.currentUser()->id;
        CryptoService crypto;
        SupabaseSyncBackend backend;
        QList<SyncRecord> old;
        // Thirty records as an earlier version wrote them, all encrypted with the key derived from
        // "old"; they are uploaded directly through the backend, bypassing the engine.
        for (int i = 0; i < 30; ++i) {
            old.append(earlierDeviceRecord(QStringLiteral("a device of an earlier version"),
                                           QStringLiteral("old %1").arg(i),
                                           crypto.deriveWorkspaceKey(QStringLiteral("old"))));
        }
        testing::waitFor(backend.upsertClips(user, old));
        // The same passphrase lets the engine read the uploaded records.
        testing::waitFor(device.engine.configurePassphrase(QStringLiteral("old")));
        QTRY_COMPARE(int(device.engine.status()), int(SyncStatus::Synced));

        // This window gets no biometric or export service.
        SettingsWindow window({device.settings, device.engine, nullptr, nullptr}, [] {});
        window.resize(860, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.selectSection(SettingsSection::Privacy);
        PrivacySettingsView& privacy = *window.privacy();
        QVERIFY(privacy.strengthenButton()->isVisibleTo(&window));
        QVERIFY(privacy.strengthenButton()->isEnabled());
        saveScreenshot(window, QStringLiteral("settings-privacy-strengthen.png"));
        QTest::mouseClick(privacy.strengthenButton(), Qt::LeftButton);
        // Re-encrypting thirty records can take a while, so the wait is up to 20 s; the texts are
        // joined because the line is matched by a substring.
        QTRY_VERIFY_WITH_TIMEOUT(
            visibleTexts(privacy).join(QLatin1Char('\n')).contains(QLatin1String("Strong: ")),
            20'000);
        QVERIFY(!privacy.strengthenButton()->isVisibleTo(&window));
        QCOMPARE(device.engine.strengthenedCount(), qsizetype(30));
        QVERIFY(!window.state().errorMessage);
        saveScreenshot(window, QStringLiteral("settings-privacy-strong.png"));
    }

    void pairingTextAndCode() {
        SyncTestDevice device;
        device.start(*m_stack, 1, {});
        SettingsWindow window({device.settings, device.engine, nullptr, nullptr}, {});
        window.show();
        GeneralSettingsView& general = *window.general();
        // Text in the pairing prefix form that is refused with an error and leaves supabaseUrl
        // unset.
        QTest::keyClicks(general.pairingTextField(), QStringLiteral("quillet-sync/1/bm9wZQ"));
        testing::waitFor(general.applyPairingText());
        QVERIFY(window.state().errorMessage);
        QVERIFY(device.settings.settings().supabaseUrl.isEmpty());

        // A valid payload is built from the stack's URL and anonymous key; applying its encoded
        // form fills both the setting and the URL field.
        const SyncQrPayload payload{SyncBackendType::Supabase, m_stack->url(),
                                    QString::fromUtf8(m_stack->anonKey())};
        general.pairingTextField()->setText(payload.encode());
        testing::waitFor(general.applyPairingText());
        QVERIFY(!window.state().errorMessage);
        QCOMPARE(device.settings.settings().supabaseUrl, m_stack->url());
        QCOMPARE(general.urlField()->text(), m_stack->url());

        // A download that cannot be written says why.
        testing::waitFor(window.privacy()->downloadSyncData());
        QVERIFY2(window.state().errorMessage.value_or(QString()).startsWith(
                     QStringLiteral("Download failed: ")),
                 qPrintable(window.state().errorMessage.value_or(QString())));
        QVERIFY(!window.state().isDownloading);

        // The code decodes, with an outside reader, to the pairing text.
        QTemporaryDir dir;
        const QString png = dir.path() + QStringLiteral("/code.png");
        QVERIFY(renderQrCode(payload.encode()).scaled(400, 400).save(png));
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png});
        QVERIFY(zbar.waitForFinished(20'000));
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), payload.encode());

        // The dialog shows the code and the text; screenshot of it.
        auto dialog = general.showSyncQrCode();
        QDialog* shown = nullptr;
        QTRY_VERIFY((shown = [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                    return d;
            }
            return static_cast<QDialog*>(nullptr);
        }()));
        QCOMPARE(shown->findChild<QLineEdit*>(QStringLiteral("pairingText"))->text(),
                 payload.encode());
        saveScreenshot(*shown, QStringLiteral("settings-pairing-dialog.png"));
        shown->accept();
        testing::waitFor(std::move(dialog));
    }

    // While the service is away the status line counts down to the next try by itself, and the
    // section tells how many copies wait; both go once the service is back.
    void outageCountsDownAndTellsWaitingCopies() {
        // Shorter timeouts (5 s for requests, 2 s for the realtime connection) let the device
        // notice the outage quickly; the proxy sits between the device and the stack so the
        // service can be taken down and brought back.
        SupabaseInitializer::reset();
        SupabaseClientOptions options;
        options.requestTimeout = std::chrono::milliseconds(5'000);
        options.realtime.connectTimeout = std::chrono::milliseconds(2'000);
        SupabaseInitializer::setEnvironment({&m_sessions, &SystemClock::instance(), options});
        const QString email = QStringLiteral("outage@example.org");
        QVERIFY(m_stack->createUser(email, kPassword));
        LoopbackFaultProxy proxy(m_stack->url());
        QVERIFY(proxy.isListening());
        SyncTestDevice device;
        device.start(*m_stack, 3, QStringLiteral("outage"), proxy.url());
        testing::waitFor(device.engine.signIn(email, kPassword));
        QTRY_COMPARE(int(device.engine.status()), int(SyncStatus::Synced));
        SettingsWindow window({device.settings, device.engine, nullptr, nullptr}, {});
        window.resize(860, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        GeneralSettingsView& general = *window.general();
        // Both labels are found by object name; the pending line starts hidden.
        const auto* status = general.findChild<QLabel*>(QStringLiteral("statusLine"));
        const auto* pending = general.findChild<QLabel*>(QStringLiteral("pendingLine"));
        QVERIFY(status && pending);
        QVERIFY(!pending->isVisible());

        proxy.setDown(true);
        for (int i = 0; i < 3; ++i)
            device.capture({.text = QStringLiteral("copied offline %1").arg(i)});
        QTRY_COMPARE_WITH_TIMEOUT(pending->text(), QStringLiteral("3 copies waiting to sync"),
                                  20'000);
        QVERIFY(pending->isVisible());
        // A wait long enough to watch: the line moves on while the same try stays planned.
        QTRY_VERIFY2_WITH_TIMEOUT(secondsToRetry(*status) >= 3, qPrintable(status->text()), 30'000);
        const int first = secondsToRetry(*status);
        const auto planned = device.engine.nextRetryAt();
        QVERIFY(planned);
        // The number must fall while nextRetryAt stays the same: the line counts down by itself
        // and the retry is not rescheduled.
        QTRY_VERIFY_WITH_TIMEOUT(secondsToRetry(*status) > 0 && secondsToRetry(*status) < first,
                                 5'000);
        QCOMPARE(device.engine.nextRetryAt(), planned);
        QCOMPARE(device.engine.pendingCount(), 3);
        saveScreenshot(window, QStringLiteral("settings-general-offline.png"));

        proxy.setDown(false);
        // Recovery waits for the next retry and a resync, so it is given up to 60 s.
        QTRY_COMPARE_WITH_TIMEOUT(int(device.engine.status()), int(SyncStatus::Synced), 60'000);
        QTRY_VERIFY(!pending->isVisible());
        QCOMPARE(status->text(), QStringLiteral("Signed in as ") + email);
        testing::waitFor(device.engine.signOut());
        // Restores the default environment so that later tests do not inherit the short timeouts.
        SupabaseInitializer::reset();
        SupabaseInitializer::setEnvironment({&m_sessions, &SystemClock::instance(), {}});
    }
};

// The widgets need a full QApplication, so QTEST_MAIN is used rather than the GUI-less main.
QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
