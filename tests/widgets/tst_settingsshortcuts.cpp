/*
 * Drives the settings window's shortcuts section on a fake overlay stack. The fixture awaits
 * loading of settings, boards, repository and overlay service, then opens the window on that
 * section. The tests start a recording, feed keys to the recorder, and save or cancel while
 * watching the fake registrar. The global overlay shortcut must stay unregistered for the whole
 * recording and be registered again after a save or a cancel. Recording an in-app shortcut makes
 * no unregister call. A refused combination keeps the recording going with an error message, which
 * the next combination clears.
 */
#include "FakeOverlayStack.h"
#include "WaitFor.h"

#include "sync/SyncEngine.h"
#include "ui/settings/HotkeyRecorder.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/ShortcutsSettingsView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Fixed clock time handed to the fake stack; the optional is dereferenced unchecked, so the
// literal must stay parseable.
const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));
using Target = ShortcutsSettingsView::Target;

struct Fixture : FakeOverlayStack {
    Fixture()
        : FakeOverlayStack(kNow) {
        // engine and window are already built as members at this point; these awaits finish before
        // the section is selected and the window shown.
        testing::waitFor(settings.load());
        testing::waitFor(boards.initialize());
        testing::waitFor(repo.initialize());
        testing::waitFor(service.initialize());
        window.selectSection(SettingsSection::Shortcuts);
        window.resize(860, 600);
        window.show();
    }
    // Any active entry in the fake registrar counts as the overlay shortcut being registered.
    bool globalRegistered() const { return !registrar.active.empty(); }
    ShortcutsSettingsView& view() { return *window.shortcuts(); }

    // Declared before window, so the engine handed to the window's constructor is built first and
    // destroyed last.
    SyncEngine engine{settings, repo, boards, secure, clock};
    SettingsWindow window{{settings, engine, nullptr, nullptr, &service}, {}};
};

} // namespace

// Recording the three shortcuts in the settings screen.
class TestSettingsShortcuts final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordingTheGlobalShortcut() {
        Fixture f;
        QVERIFY(f.globalRegistered());
        // Awaited so the unregistration has completed before the check below.
        testing::waitFor(f.view().startRecording(Target::OverlayOpen));
        // Withdrawn while recording: pressing it reaches the recorder, not the overlay.
        QVERIFY(!f.globalRegistered());
        HotkeyRecorder* recorder = f.view().recorder(Target::OverlayOpen);
        QVERIFY(recorder->isVisible());
        QCOMPARE(f.window.focusWidget(), recorder);
        // The recorder opens showing the label of the hotkey currently stored.
        QCOMPARE(recorder->text(), f.settings.settings().overlayHotkey.displayLabel());

        // A key without a modifier is refused and recording goes on.
        QTest::keyClick(recorder, Qt::Key_V);
        // A bare V fails validation on save: the message is set, recordingTarget still holds the
        // target and the shortcut stays withdrawn.
        testing::waitFor(f.view().saveRecording());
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
        // Polled, because the new registration may land after saveRecording's task has returned.
        QTRY_VERIFY(f.globalRegistered());
    }

    void savingUnchangedAndCancelling() {
        Fixture f;
        const AppHotkey before = f.settings.settings().overlayHotkey;
        // Save right after Change: nothing new stored, the shortcut works again.
        testing::waitFor(f.view().startRecording(Target::OverlayOpen));
        testing::waitFor(f.view().saveRecording());
        // Saving with no key pressed leaves the stored hotkey equal to the one read before
        // recording.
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
        // The close-search hotkey starts as escape; after saving Ctrl+Q it must differ from it.
        QVERIFY(f.settings.settings().closeSearchHotkey != AppHotkey::escape());
        QVERIFY(f.settings.settings().closeSearchHotkey.displayLabel().contains(QLatin1Char('Q')));
    }
};

QTEST_MAIN(TestSettingsShortcuts)
#include "tst_settingsshortcuts.moc"
