#include "Alerts.h"
#include "FakeBiometricFacility.h"
#include "FakeOverlayStack.h"
#include "Screenshots.h"
#include "WaitFor.h"

#include "models/IgnoredApps.h"
#include "nativehost/ShortcutTriggerText.h"
#include "services/BiometricAuthService.h"
#include "sync/SyncEngine.h"
#include "sync/supabase/SupabaseSetupSql.h"
#include "ui/platform/AppShell.h"
#include "ui/platform/PlatformContextMenu.h"
#include "ui/settings/CaptureSettingsGroup.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/GuidesSettingsView.h"
#include "ui/settings/HotkeyRecorder.h"
#include "ui/settings/PrivacySettingsView.h"
#include "ui/settings/RetentionSlider.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/ShortcutsSettingsView.h"
#include "ui/settings/SupabaseSetupTexts.h"
#include "utils/AppTranslations.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

using namespace quillet;
using namespace quillet::testing;

namespace {

const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));
using Target = ShortcutsSettingsView::Target;

struct Fixture : FakeOverlayStack {
    Fixture()
        : FakeOverlayStack(kNow) {
        testing::waitFor(settings.load());
        testing::waitFor(boards.initialize());
        testing::waitFor(repo.initialize());
        testing::waitFor(service.initialize());
        window.selectSection(SettingsSection::Shortcuts);
        window.resize(860, 600);
        window.show();
    }
    bool globalRegistered() const { return !registrar.active.empty(); }
    ShortcutsSettingsView& view() { return *window.shortcuts(); }

    SyncEngine engine{settings, repo, boards, secure, clock};
    SettingsWindow window{{settings, engine, nullptr, nullptr, &service, &repo}, {}};
};

} // namespace

// The Shortcuts and Guides sections of the settings screen.
class TestSettingsSections final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The screens in English, with the English plural forms, as a user of an English locale sees
    // them.
    void initTestCase() {
        AppTranslations::install(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void recordingTheGlobalShortcut() {
        Fixture f;
        QVERIFY(f.globalRegistered());
        testing::waitFor(f.view().startRecording(Target::OverlayOpen));
        // Withdrawn while recording: pressing it reaches the recorder, not the overlay.
        QVERIFY(!f.globalRegistered());
        HotkeyRecorder* recorder = f.view().recorder(Target::OverlayOpen);
        QVERIFY(recorder->isVisible());
        QCOMPARE(f.window.focusWidget(), recorder);
        QCOMPARE(recorder->text(), f.settings.settings().overlayHotkey.displayLabel());

        // A key without a modifier is refused and recording goes on.
        QTest::keyClick(recorder, Qt::Key_V);
        testing::waitFor(f.view().saveRecording());
        saveScreenshot(f.window, QStringLiteral("settings-shortcuts-recording.png"));
        QCOMPARE(f.view().errorMessage(),
                 QStringLiteral("Use at least one modifier with a regular key."));
        QVERIFY(f.view().recordingTarget());
        QVERIFY(!f.globalRegistered());
        // A new combination clears the message; saving stores it and registers it.
        QTest::keyClick(recorder, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!f.view().errorMessage());
        testing::waitFor(f.view().saveRecording());
        QVERIFY(!f.view().recordingTarget());
        const AppHotkey saved = f.settings.settings().overlayHotkey;
        QVERIFY(saved.isValidForGlobal());
        QVERIFY2(saved.displayLabel().contains(QStringLiteral("V")),
                 qPrintable(saved.displayLabel()));
        QCOMPARE(f.view().shownShortcut(Target::OverlayOpen), saved.displayLabel());
        QTRY_VERIFY(f.globalRegistered());

        // A combination another program holds: the host's message shows.
        f.registrar.failRegister = true;
        testing::waitFor(f.view().startRecording(Target::OverlayOpen));
        QTest::keyClick(recorder, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
        testing::waitFor(f.view().saveRecording());
        QCOMPARE(f.view().errorMessage(), QStringLiteral("taken"));
    }

    // Under the rows: how the global shortcut reaches the program on this desktop, or the line
    // to bind in the compositor's configuration, for the shortcut as saved.
    void globalShortcutStatus() {
        Fixture f;
        auto* line = f.view().findChild<QLabel*>(QStringLiteral("globalShortcutStatus"));
        QVERIFY(line);
        QVERIFY(!line->isVisible()); // nothing to say
        f.registrar.status = [](const HotKeyRecord& record) {
            return ShortcutTriggerText::swayBinding(record);
        };
        f.registrar.tellStatusChanged();
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), QStringLiteral("bindsym $mod+Shift+t exec quillet toggle"));
        testing::waitFor(f.view().startRecording(Target::OverlayOpen));
        QTest::keyClick(f.view().recorder(Target::OverlayOpen), Qt::Key_V,
                        Qt::ControlModifier | Qt::AltModifier);
        testing::waitFor(f.view().saveRecording());
        QCOMPARE(line->text(), QStringLiteral("bindsym Ctrl+Mod1+v exec quillet toggle"));
    }

    void savingUnchangedAndCancelling() {
        Fixture f;
        const AppHotkey before = f.settings.settings().overlayHotkey;
        // Save right after Change: nothing new stored, the shortcut works again.
        testing::waitFor(f.view().startRecording(Target::OverlayOpen));
        testing::waitFor(f.view().saveRecording());
        QCOMPARE(f.settings.settings().overlayHotkey, before);
        QVERIFY(f.globalRegistered());
        // Cancel restores the global registration.
        testing::waitFor(f.view().startRecording(Target::OverlayOpen));
        QVERIFY(!f.globalRegistered());
        testing::waitFor(f.view().cancelRecording());
        QVERIFY(f.globalRegistered());
        // An in-app shortcut touches no registration; while it records no other row offers
        // "Change".
        const int unregisters = f.registrar.unregisterCalls;
        testing::waitFor(f.view().startRecording(Target::SearchClose));
        QCOMPARE(f.registrar.unregisterCalls, unregisters);
        int changeButtons = 0;
        for (QPushButton* button : f.view().findChildren<QPushButton*>())
            changeButtons += button->text() == QLatin1String("Change") && button->isVisible();
        QCOMPARE(changeButtons, 0);
        QTest::keyClick(f.view().recorder(Target::SearchClose), Qt::Key_Q, Qt::ControlModifier);
        testing::waitFor(f.view().saveRecording());
        QVERIFY(f.settings.settings().closeSearchHotkey != AppHotkey::escape());
        QVERIFY(f.settings.settings().closeSearchHotkey.displayLabel().contains(QLatin1Char('Q')));
        QCOMPARE(f.view().shownShortcut(Target::SearchClose),
                 f.settings.settings().closeSearchHotkey.displayLabel());
    }

    // Leaving the recording by closing the screen or switching sections registers the global
    // shortcut again; Ctrl+1 to Ctrl+4, which switch sections elsewhere, are recorded.
    void recordingEndsWithTheScreen() {
        Fixture f;
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        testing::waitFor(f.view().startRecording(Target::OverlayOpen));
        HotkeyRecorder* recorder = f.view().recorder(Target::OverlayOpen);
        QTest::keyClick(recorder, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(f.window.state().activeSection, SettingsSection::Shortcuts);
        QVERIFY2(recorder->text().contains(QLatin1Char('2')), qPrintable(recorder->text()));
        f.window.selectSection(SettingsSection::General);
        QVERIFY(!f.view().recordingTarget());
        QTRY_VERIFY(f.globalRegistered());

        auto window = std::make_unique<SettingsWindow>(
            SettingsServices{f.settings, f.engine, nullptr, nullptr, &f.service},
            std::function<void()>());
        window->selectSection(SettingsSection::Shortcuts);
        testing::waitFor(window->shortcuts()->startRecording(Target::OverlayOpen));
        QVERIFY(!f.globalRegistered());
        window.reset();
        QTRY_VERIFY(f.globalRegistered());
        QCOMPARE(f.settings.settings().overlayHotkey, AppHotkey::defaultOverlay());
    }

    // The screen closes while the engine stores a new passphrase (settings close when they lose
    // the focus, and a keyring prompt takes it): the flow leaves the screen alone and the hint
    // is still saved.
    void closingWhileThePassphraseIsStored() {
        Fixture f;
        auto* window = new SettingsWindow({f.settings, f.engine, nullptr, nullptr, &f.service}, {});
        window->selectSection(SettingsSection::Privacy);
        PrivacySettingsView& privacy = *window->privacy();
        privacy.passphraseField()->setText(QStringLiteral("first one"));
        privacy.confirmField()->setText(QStringLiteral("first one"));
        privacy.hintField()->setText(QStringLiteral("  desk drawer "));
        f.secure.beforeWrite = [&window](const QString&) {
            delete std::exchange(window, nullptr);
        };
        testing::waitFor(privacy.savePassphrase());
        QVERIFY(!window);
        QVERIFY(f.engine.isUnlocked());
        QCOMPARE(f.settings.settings().passphraseHint, QStringLiteral("desk drawer"));
    }

    // The retention slider deletes history only on a deliberate step, and asks first.
    void retentionAsksBeforeDeleting() {
        Fixture f;
        f.window.selectSection(SettingsSection::General);
        for (const auto& [id, days] : {std::pair{"older", 10}, std::pair{"recent", 2}}) {
            testing::waitFor(f.repo.addFromLocalClipboard(ClipboardItem(
                {.id = QString::fromLatin1(id),
                 .type = ClipboardItemType::Text,
                 .createdAt = kNow.toLocal().addMicroseconds(-days * 86'400'000'000LL),
                 .text = QString::fromLatin1(id)})));
        }
        RetentionSlider* slider = f.window.general()->retentionSlider();
        QCOMPARE(slider->value(), 2);
        // Scrolling the page over it moves nothing while it has no focus.
        QWheelEvent wheel(QPointF(5, 5), slider->mapToGlobal(QPointF(5, 5)), {}, {0, -120},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &wheel);
        QCOMPARE(slider->value(), 2);
        // A drag counts when released, and a change that deletes entries asks first.
        QString question;
        answerNextAlert(QStringLiteral("Cancel"), &question);
        slider->setSliderDown(true);
        slider->setSliderPosition(0);
        slider->setSliderPosition(1);
        QCOMPARE(f.settings.settings().retentionDays, 30);
        slider->setSliderDown(false);
        QTRY_COMPARE(question,
                     QStringLiteral("Keeping history for a week deletes 1 clip older than that "
                                    "from this device. Pinned clips are kept. This cannot be "
                                    "undone."));
        QTRY_COMPARE(slider->value(), 2);
        QCOMPARE(f.settings.settings().retentionDays, 30);
        QCOMPARE(f.ids(), QStringList({"recent", "older"}));
        // A keyboard step, confirmed, deletes; "Forever" deletes nothing and asks nothing.
        slider->setFocus();
        answerNextAlert(QStringLiteral("Delete 1 clip"));
        QTest::keyClick(slider, Qt::Key_Left);
        QTRY_COMPARE(f.settings.settings().retentionDays, 7);
        QTRY_COMPARE(f.ids(), QStringList({"recent"}));
        QTest::keyClick(slider, Qt::Key_End);
        QTRY_COMPARE(f.settings.settings().retentionDays, -1);
    }

    // A passphrase stored earlier is taken up once sync becomes possible, also when the program
    // started with sync off: Privacy shows it as set, and its button only saves the hint.
    void storedPassphraseUnlocksWhenSyncTurnsOn() {
        Fixture f;
        f.secure.values[QStringLiteral("sync_encryption_passphrase")] = QStringLiteral("kept");
        testing::waitFor(f.engine.initialize());
        QVERIFY(!f.engine.isUnlocked());
        testing::waitFor(f.settings.setMultiDeviceSyncEnabled(true));
        testing::waitFor(f.settings.setSupabaseConfig(QStringLiteral("http://127.0.0.1:9"),
                                                      QStringLiteral("key")));
        QTRY_VERIFY(f.engine.isUnlocked());
        f.window.selectSection(SettingsSection::Privacy);
        QVERIFY(buttonNamed(*f.window.privacy(), QStringLiteral("Save hint")));
        QCOMPARE(f.secure.values[QStringLiteral("sync_encryption_passphrase")],
                 QStringLiteral("kept"));
    }

    // A setter that fails says why, and the switch shows what is stored again.
    void failedSettersAreShown() {
        Fixture f;
        f.window.selectSection(SettingsSection::General);
        QCheckBox* login = nullptr;
        QCheckBox* sync = nullptr;
        for (QCheckBox* box : f.window.general()->findChildren<QCheckBox*>()) {
            if (box->accessibleName() == QLatin1String("Start at login"))
                login = box;
            if (box->accessibleName() == QLatin1String("Multi-device sync"))
                sync = box;
        }
        QVERIFY(login && sync);
        f.channel.failSet = true;
        login->click();
        QTRY_COMPARE(f.window.state().errorMessage,
                     QStringLiteral("Could not turn on start at login: host refused"));
        QVERIFY(!login->isChecked());
        QVERIFY(!f.settings.settings().launchAtStartupEnabled);

        // A store that cannot be written: the message, and the switch as the settings hold it.
        f.prefs.failWrites = true;
        sync->click();
        QTRY_VERIFY(f.window.state().errorMessage.value_or(QString()).startsWith(
            QStringLiteral("Could not save the sync setting: ")));
        QCOMPARE(sync->isChecked(), f.settings.settings().multiDeviceSyncEnabled);
    }

    // While the fingerprint prompt waits, the screen says what it asks for and the passphrase
    // buttons wait with it.
    void fingerprintRequestIsShown() {
        Fixture f;
        FakeBiometricFacility reader;
        reader.enrolled = {BiometricFacility::Kind::Fingerprint};
        BiometricAuthService biometrics{reader};
        SettingsWindow window({f.settings, f.engine, &biometrics, nullptr, &f.service}, {});
        window.show(); // the reader is asked about when the screen opens
        window.selectSection(SettingsSection::Privacy);
        QTRY_VERIFY(window.state().biometricAvailability);
        testing::waitFor(f.settings.setPassphraseBiometricProtectionEnabled(true));
        PrivacySettingsView& privacy = *window.privacy();
        privacy.passphraseField()->setText(QStringLiteral("guarded"));
        privacy.confirmField()->setText(QStringLiteral("guarded"));
        QString shown;
        bool saveEnabled = true;
        reader.whilePrompting = [&] {
            shown = privacy.requestText();
            saveEnabled = buttonNamed(privacy, QStringLiteral("Save passphrase"))->isEnabled();
        };
        testing::waitFor(privacy.savePassphrase());
        QCOMPARE(shown, QStringLiteral("Touch the fingerprint reader to change your encryption "
                                       "passphrase\u2026"));
        QVERIFY(!saveEnabled);
        QVERIFY(privacy.requestText().isEmpty());
        QVERIFY(f.engine.isUnlocked());
        QVERIFY(buttonNamed(privacy, QStringLiteral("Save hint"))->isEnabled());
    }

    // Once the settings have been closed, the next screen is made while the window is hidden,
    // and opening them shows it: it starts as one made at the opening would, with the fields
    // from what is stored now, nothing typed before kept, and the fingerprint reader asked anew.
    // Privacy's first groups: the pause, clearing after the question, and the ignored
    // applications' list, added to by name or from the applications copied from lately.
    void privacyKeepsWhatTheUserChooses() {
        Fixture f;
        testing::waitFor(f.boards.initialize());
        const ClipboardBoard board =
            testing::waitFor(f.boards.createBoard(QStringLiteral("Work"), 0xff336699));
        for (const char* app : {"Firefox", "Signal", "Firefox", "Unknown"}) {
            ClipboardItemFields item;
            item.id = QStringLiteral("e%1").arg(f.repo.items().size());
            item.createdAt = kNow.toLocal();
            item.sourceApp = QString::fromLatin1(app);
            item.text = item.id;
            testing::waitFor(f.repo.addFromLocalClipboard(ClipboardItem(std::move(item))));
        }
        testing::waitFor(f.repo.pinItem(QStringLiteral("e0"), board.id()));
        SettingsWindow window{
            {f.settings, f.engine, nullptr, nullptr, &f.service, &f.repo, nullptr, &f.capture}, {}};
        window.selectSection(SettingsSection::Privacy);
        window.resize(860, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CaptureSettingsGroup& group = *window.privacy()->capture();

        QCOMPARE(group.appList()->count(), IgnoredApps::defaults().size());
        QStringList offered;
        for (int i = 0; i < group.appName()->count(); ++i)
            offered << group.appName()->itemText(i);
        QCOMPARE(offered, QStringList({"Firefox", "Signal"}));
        group.appName()->setCurrentIndex(1);
        QTest::mouseClick(buttonNamed(window, QStringLiteral("Add")), Qt::LeftButton);
        QTRY_VERIFY(f.settings.settings().ignoredApps.contains(QStringLiteral("Signal")));
        QTRY_COMPARE(group.appName()->count(), 1); // no longer offered
        QTest::keyClicks(group.appName()->lineEdit(), QStringLiteral("  org.example.Vault "));
        QTest::keyClick(group.appName()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(f.settings.settings().ignoredApps.last(), QStringLiteral("org.example.Vault"));
        QCOMPARE(group.appList()->count(), IgnoredApps::defaults().size() + 2);
        group.appList()->item(0)->setSelected(true);
        QTest::mouseClick(buttonNamed(window, QStringLiteral("Remove")), Qt::LeftButton);
        QTRY_VERIFY(!f.settings.settings().ignoredApps.contains(QStringLiteral("KeePassXC")));

        QTest::mouseClick(group.pauseButton(), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<PlatformContextMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<PlatformContextMenu*>(QApplication::activePopupWidget());
        menu->choose(1); // for an hour
        QTRY_VERIFY(f.capture.isPaused());
        QCOMPARE(group.status()->text(),
                 QStringLiteral("Capture is paused ") + f.capture.localizedPauseEndText() + '.');
        QCOMPARE(group.pauseButton()->text(), QStringLiteral("Resume"));
        group.appList()->clearSelection();
        saveScreenshot(window, QStringLiteral("settings-privacy-capture.png"));
        QTest::mouseClick(group.pauseButton(), Qt::LeftButton);
        QTRY_VERIFY(!f.capture.isPaused());

        // Keeping the history is the default answer's opposite: nothing goes when it is kept.
        answerNextAlert(QStringLiteral("Cancel"));
        testing::waitFor(group.clearHistory());
        QCOMPARE(f.repo.items().size(), 4);
        QString question;
        answerNextAlert(QStringLiteral("Clear history"), &question);
        testing::waitFor(group.clearHistory());
        QVERIFY(question.contains(QStringLiteral("cannot be undone")));
        QCOMPARE(f.ids(), QStringList({"e0"}));
        QCOMPARE(f.boards.boards().size(), 1);
    }

    void theScreenMadeAheadStartsAfresh() {
        Fixture f;
        FakeBiometricFacility reader;
        BiometricAuthService biometrics{reader};
        int made = 0;
        AppShell shell(
            f.service, f.repo, f.boards, [](ClipboardItem) -> QCoro::Task<> { co_return; }, f.clock,
            nullptr,
            [&](QWidget* parent, std::function<void()> onClose) {
                ++made;
                return new SettingsWindow({f.settings, f.engine, &biometrics, nullptr, &f.service},
                                          std::move(onClose), parent);
            });
        shell.resize(720, 520);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        const auto shownScreen = [&shell]() -> SettingsWindow* {
            for (auto* screen : shell.findChildren<SettingsWindow*>()) {
                if (screen->isVisible())
                    return screen;
            }
            return nullptr;
        };
        testing::waitFor(f.settings.setMultiDeviceSyncEnabled(true));

        testing::waitFor(f.service.openSettings());
        QCOMPARE(made, 1);
        SettingsWindow* first = shownScreen();
        QVERIFY(first);
        QTRY_VERIFY(first->state().biometricAvailability);
        QVERIFY(!first->state().biometricAvailability->isAvailable);
        QTest::keyClicks(first->general()->urlField(), QStringLiteral("https://typed.example"));
        QTest::keyClicks(first->general()->passwordField(), QStringLiteral("secret"));
        first->selectSection(SettingsSection::Guides);
        first->setErrorMessage(QStringLiteral("a message"));
        testing::waitFor(f.service.closeSettings());

        // Not while the window is on screen; made once it is hidden, and asked nothing yet.
        QTest::qWait(400);
        QCOMPARE(made, 1);
        shell.hide();
        QTRY_COMPARE(made, 2);
        QTest::qWait(400);
        QCOMPARE(made, 2);

        reader.enrolled = {BiometricFacility::Kind::Fingerprint};
        testing::waitFor(f.settings.setSupabaseConfig(QStringLiteral("https://stored.example"),
                                                      QStringLiteral("sb_publishable_stored")));
        shell.show();
        testing::waitFor(f.service.openSettings());
        QCOMPARE(made, 2);
        SettingsWindow* next = shownScreen();
        QVERIFY(next && next != first);
        QCOMPARE(next->state().activeSection, SettingsSection::General);
        QVERIFY(!next->state().errorMessage);
        QCOMPARE(next->general()->urlField()->text(), QStringLiteral("https://stored.example"));
        QCOMPARE(next->general()->anonKeyField()->text(), QStringLiteral("sb_publishable_stored"));
        QVERIFY(next->general()->passwordField()->text().isEmpty());
        QCOMPARE(next->focusWidget(), next->general()->findChild<QCheckBox*>()); // the first switch
        QTRY_VERIFY(next->state().biometricAvailability &&
                    next->state().biometricAvailability->isAvailable);
    }

    // A hidden row takes its divider with it, also when it is the first row of its group.
    void dividersFollowTheirRows() {
        Fixture f;
        const auto shownDividers = [](QWidget* row) {
            QWidget* box = row;
            while (box && box->objectName() != QLatin1String("settingsGroup"))
                box = box->parentWidget();
            int shown = 0;
            for (QFrame* divider : box->findChildren<QFrame*>(QStringLiteral("groupDivider"),
                                                              Qt::FindDirectChildrenOnly))
                shown += !divider->isHidden();
            return shown;
        };
        f.window.selectSection(SettingsSection::General);
        QCheckBox* sync = nullptr;
        for (QCheckBox* box : f.window.general()->findChildren<QCheckBox*>())
            sync = box->accessibleName() == QLatin1String("Multi-device sync") ? box : sync;
        // Switch, backend and status; the devices block is hidden while signed out.
        QCOMPARE(shownDividers(sync), 2);
        f.window.selectSection(SettingsSection::Privacy);
        // No passphrase yet: the saved row on top is hidden, three fields remain.
        QCOMPARE(shownDividers(f.window.privacy()->passphraseField()), 2);
    }

    void dashboardAddresses_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("sqlEditor");
        QTest::newRow("hosted project") << "https://abcd.supabase.co"
                                        << "https://supabase.com/dashboard/project/abcd/sql/new";
        QTest::newRow("spaces around") << "  https://abcd.supabase.co/ "
                                       << "https://supabase.com/dashboard/project/abcd/sql/new";
        QTest::newRow("other domain") << "http://127.0.0.1:54321"
                                      << "https://supabase.com/dashboard";
        QTest::newRow("look-alike") << "https://abcd.supabase.co.evil.org"
                                    << "https://supabase.com/dashboard";
        QTest::newRow("empty") << "   "
                               << "https://supabase.com/dashboard";
    }
    void dashboardAddresses() {
        QFETCH(QString, url);
        QFETCH(QString, sqlEditor);
        QCOMPARE(SupabaseSetupTexts::dashboardUrl(url, QStringLiteral("/sql/new")), sqlEditor);
    }

    void guideFollowsTheSetup() {
        Fixture f;
        f.window.selectSection(SettingsSection::Guides);
        GuidesSettingsView& guides = *f.window.guides();
        // Without sync on the hosted backend only the hint shows.
        auto* hint = guides.findChildren<QLabel*>().first();
        QVERIFY(hint->isVisible());
        QVERIFY(hint->text().startsWith(QStringLiteral("Enable multi-device sync")));
        testing::waitFor(f.settings.setMultiDeviceSyncEnabled(true));
        QVERIFY(!hint->isVisible());
        QCOMPARE(guides.expandedStep(), 1);
        QCOMPARE(guides.aiSetupPrompt().count(QStringLiteral("[x]")), 0);
        // Seven progress lines and the six of the verification checklist.
        QCOMPARE(guides.aiSetupPrompt().count(QStringLiteral("[ ]")), 7 + 6);
        QVERIFY(!guides.aiSetupPrompt().contains(QStringLiteral("%%")));
        QVERIFY(guides.aiSetupPrompt().contains(supabaseSetupSql::storagePolicies().trimmed()));
        QVERIFY(guides.aiSetupPrompt().contains(supabaseSetupSql::workspaces().trimmed()));

        // Opening the completed step 2 folds back to step 1 at the next change.
        testing::waitFor(f.settings.setSupabaseConfig(QStringLiteral("https://abcd.supabase.co"),
                                                      QStringLiteral("key")));
        QVERIFY(guides.isStepComplete(2));
        guides.toggleStep(2);
        QCOMPARE(guides.expandedStep(), 2);
        testing::waitFor(f.settings.setRetentionDays(7));
        QCOMPARE(guides.expandedStep(), 1);
        saveScreenshot(f.window, QStringLiteral("settings-guides.png"));
        f.window.general()->urlField()->setText(QStringLiteral("https://abcd.supabase.co"));
        const QString prompt = guides.aiSetupPrompt();
        QVERIFY(prompt.startsWith(QStringLiteral("You are helping me finish setting up")));
        QVERIFY(prompt.contains(QStringLiteral("[x] Supabase project created")));
        QVERIFY(prompt.contains(QStringLiteral("[x] Quillet app is configured")));
        QVERIFY(prompt.endsWith(QStringLiteral("guide me through it.")));

        // Every block has a button of its own; "Copy all setup SQL": the five blocks, one empty
        // line apart, no line break at the end.
        const auto copy = [&guides](QLatin1String name) {
            for (QPushButton* button : guides.findChildren<QPushButton*>()) {
                if (button->accessibleName() == name)
                    button->click();
            }
            return QGuiApplication::clipboard()->text();
        };
        QCOMPARE(copy(QLatin1String("Copy workspace SQL")),
                 supabaseSetupSql::workspaces().trimmed());
        const QString sql = copy(QLatin1String("Copy all setup SQL"));
        QCOMPARE(sql, supabaseSetupSql::full());
        QVERIFY(!sql.endsWith(QLatin1Char('\n')));
        QCOMPARE(
            sql.count(QStringLiteral(";\n\ndrop policy if exists \"Users upload own blobs\" on "
                                     "storage.objects;\ncreate policy")),
            1);
        // Projects of today need the grants; the prompt's troubleshooting names them too.
        QCOMPARE(sql.count(supabaseSetupSql::grants()), 1);
        QCOMPARE(prompt.count(supabaseSetupSql::grants()), 2);
    }
};

QTEST_MAIN(TestSettingsSections)
#include "tst_settingssections.moc"
