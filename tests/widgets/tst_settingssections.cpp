#include "FakeOverlayStack.h"
#include "Screenshots.h"
#include "WaitFor.h"

#include "sync/SyncEngine.h"
#include "sync/supabase/SupabaseSetupSql.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/GuidesSettingsView.h"
#include "ui/settings/HotkeyRecorder.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/ShortcutsSettingsView.h"
#include "ui/settings/SupabaseSetupTexts.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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
    SettingsWindow window{{settings, engine, nullptr, nullptr, &service}, {}};
};

} // namespace

// The Shortcuts and Guides sections of the settings screen.
class TestSettingsSections final : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        QTRY_VERIFY(f.globalRegistered());

        // A combination another program holds: the host's message shows.
        f.registrar.failRegister = true;
        testing::waitFor(f.view().startRecording(Target::OverlayOpen));
        QTest::keyClick(recorder, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
        testing::waitFor(f.view().saveRecording());
        QCOMPARE(f.view().errorMessage(), QStringLiteral("taken"));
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

        // "Copy all setup SQL": four blocks, one empty line apart, no line break at the end.
        for (QPushButton* button : guides.findChildren<QPushButton*>()) {
            if (button->accessibleName() == QLatin1String("Copy all setup SQL"))
                button->click();
        }
        const QString sql = QGuiApplication::clipboard()->text();
        QCOMPARE(sql, supabaseSetupSql::full());
        QVERIFY(!sql.endsWith(QLatin1Char('\n')));
        QCOMPARE(sql.count(QStringLiteral(";\n\ncreate policy \"Users upload own blobs\"")), 1);
    }
};

QTEST_MAIN(TestSettingsSections)
#include "tst_settingssections.moc"
