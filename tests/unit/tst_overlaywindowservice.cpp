/*
 * Tests OverlayWindowService and the layout and type-to-search helpers it uses, against the
 * windows, screens, shortcut registrar, menu bar and settings that FakeOverlayStack supplies. Each
 * test builds a Fixture and awaits service.initialize() through init(). It then drives the service
 * with QCoro tasks that waitFor runs to completion, and checks what the fakes recorded: window
 * calls, frame, shown state and active shortcuts. Hiding finishes only after an animation delay,
 * so tests that check the final hidden state call settle() first. The layout and key-filter tests
 * call the free helpers directly from data rows.
 */
#include "FakeOverlayStack.h"
#include "WaitFor.h"
#include "services/OverlayWindowService.h"
#include "utils/DisplayLayout.h"
#include "utils/TypeToSearch.h"

#include <QTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

// The clock handed to the stack. The parse result is dereferenced without a check, so the literal
// must stay parseable.
const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));
// These equal the "panel on top" row of layout_data, which is the frame the fixture's display
// gives after init. The overlay spans the visible width, and its top is 260 px above the visible
// bottom (25 + 800 - 260 = 565). The settings frame is a 720x520 box centred in the visible area
// (360 = (1440 - 720) / 2, 165 = 25 + (800 - 520) / 2).
const QRect kOverlay(0, 565, 1440, 264);
const QRect kSettings(360, 165, 720, 520);

// Adds shortcuts for the steps every test repeats. The service and the fakes come from
// FakeOverlayStack.
struct Fixture : FakeOverlayStack {
    Fixture()
        : FakeOverlayStack(kNow) {}
    void init() { testing::waitFor(service.initialize()); }
    // Blocks in a nested event loop until the task finishes, so timers and queued signals started
    // by the task still run.
    void run(QCoro::Task<> task) { testing::waitFor(std::move(task)); }
    // Lets the 280 ms hide delay pass.
    static void settle() { QTest::qWait(OverlayWindowService::kHideAnimationMs + 120); }
    // Both read the service's ObservableFlag values directly, so they show the state at once, even
    // while a hide delay is still pending.
    bool visible() { return service.isVisible().value(); }
    bool settingsOpen() { return service.isSettingsOpen().value(); }
};

} // namespace

class TestOverlayWindowService final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A missing position falls back to (0,0) and a missing size to the whole screen. For example,
    // "only a size" centres the settings box at ((800 - 720) / 2, (600 - 520) / 2) = (40, 40), and
    // "only a position" puts the overlay's top at 10 + 700 - 260 = 450.
    void layout_data() {
        QTest::addColumn<DisplayInfo>("display");
        QTest::addColumn<QRect>("overlay");
        QTest::addColumn<QRect>("settings");
        QTest::newRow("no visible area") << DisplayInfo{QSize(1440, 900), {}, {}}
                                         << QRect(0, 640, 1440, 264) << QRect(360, 190, 720, 520);
        QTest::newRow("panel on top")
            << DisplayInfo{QSize(1440, 900), QPoint(0, 25), QSize(1440, 800)} << kOverlay
            << kSettings;
        QTest::newRow("only a position") << DisplayInfo{QSize(1000, 700), QPoint(50, 10), {}}
                                         << QRect(50, 450, 1000, 264) << QRect(190, 100, 720, 520);
        QTest::newRow("only a size") << DisplayInfo{QSize(1000, 700), {}, QSize(800, 600)}
                                     << QRect(0, 340, 800, 264) << QRect(40, 40, 720, 520);
    }
    void layout() {
        QFETCH(DisplayInfo, display);
        QFETCH(QRect, overlay);
        QFETCH(QRect, settings);
        QCOMPARE(displayLayout::overlayBounds(display), overlay);
        QCOMPARE(displayLayout::centeredBounds(display), settings);
    }

    // Initialization prepares the window hidden, at the overlay frame and with its options. It
    // registers one shortcut and installs the menu bar handler. A second call does nothing.
    void initializePreparesHiddenWindow() {
        Fixture f;
        // Before initialize, repositioning must not touch the window at all.
        f.run(f.service.repositionOverlay());
        QVERIFY(f.windows.calls.isEmpty());
        f.init();
        QVERIFY(f.windows.prepared);
        QCOMPARE(f.windows.options.size, kOverlay.size());
        QVERIFY(f.windows.options.alwaysOnTop && f.windows.options.skipTaskbar &&
                f.windows.options.transparentBackground);
        QCOMPARE(f.windows.frame, kOverlay);
        // The frame is set before the hide, so the window is already in place when it is first
        // shown.
        QCOMPARE(f.windows.calls, QStringList({"frame", "hide"}));
        QCOMPARE(f.registrar.active.size(), size_t(1));
        QVERIFY(f.menuBar.handler);
        f.init(); // runs once
        QCOMPARE(f.registrar.registerCalls, 1);
    }

    // When the window facility is missing, initialize throws and the menu bar handler is never
    // installed.
    void missingWindowFacilityFails() {
        Fixture f;
        f.windows.missing = true;
        QVERIFY_THROWS_EXCEPTION(QuilletError, f.init());
        QVERIFY(!f.service.isInitialized());
        QVERIFY(!f.menuBar.handler);
    }

    void showHideToggle() {
        Fixture f;
        f.init();
        // The display changes after init. show() reads the screen again, so the frame follows the
        // "no visible area" row.
        f.screens.display = DisplayInfo{QSize(1440, 900), {}, {}};
        f.run(f.service.toggle());
        QVERIFY(f.visible());
        QVERIFY(f.windows.shown);
        QCOMPARE(f.windows.frame, QRect(0, 640, 1440, 264)); // follows the current display
        f.run(f.service.toggle());
        QVERIFY(!f.visible());
        QVERIFY(!f.windows.shown);
    }

    // hide() is started but not awaited. Visibility drops at once, and a shortcut press during the
    // animation delay shows the window again. The pending hide must then never reach the window,
    // even after its task ends and the delay has passed.
    void shortcutDuringHideAnimationKeepsWindow() {
        Fixture f;
        f.init();
        f.run(f.service.show());
        // Cleared so that only calls made after show() are checked for "hide".
        f.windows.calls.clear();
        auto hiding = f.service.hide();
        QVERIFY(!f.visible());
        f.registrar.press(); // the global shortcut
        QTRY_VERIFY(f.visible());
        testing::waitFor(std::move(hiding));
        Fixture::settle();
        QVERIFY(f.windows.shown);
        QVERIFY(!f.windows.calls.contains(QStringLiteral("hide")));
    }

    void settingsModes() {
        Fixture f;
        f.init();
        // From hidden: closing hides at once.
        f.run(f.service.openSettings());
        QVERIFY(f.visible() && f.settingsOpen());
        QCOMPARE(f.windows.frame, kSettings);
        f.run(f.service.hide());
        QVERIFY(!f.visible() && !f.settingsOpen());
        QVERIFY(!f.windows.shown);
        // From the overlay: closing returns to the overlay at its bounds.
        f.run(f.service.show());
        f.run(f.service.openSettings());
        f.run(f.service.openSettings()); // again: shown and focused, nothing else
        // The second openSettings only brings the window forward: its last two calls are show then
        // focus.
        QCOMPARE(f.windows.calls.mid(f.windows.calls.size() - 2), QStringList({"show", "focus"}));
        // While settings are open, repositioning keeps the settings frame instead of moving to the
        // overlay bounds.
        f.run(f.service.repositionOverlay());
        QCOMPARE(f.windows.frame, kSettings);
        // Settings were opened over the overlay, so toggling closes them and restores the overlay
        // frame with the window still shown.
        f.run(f.service.toggle());
        QVERIFY(f.visible() && !f.settingsOpen());
        QCOMPARE(f.windows.frame, kOverlay);
        QVERIFY(f.windows.shown);
    }

    // blur() reads the mode by prefix and suffix. "overlay" calls show(), "settings" calls
    // openSettings(), and "overlay+settings" calls both in that order. Only settings opened over
    // the overlay survive a blur, by going back to the overlay. Every other mode ends hidden.
    void blur_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("visibleAfter");
        QTest::addColumn<bool>("shownAfter");
        QTest::newRow("hidden") << "hidden" << false << false;
        QTest::newRow("overlay") << "overlay" << false << false;
        QTest::newRow("settings from hidden") << "settings" << false << false;
        QTest::newRow("settings from overlay") << "overlay+settings" << true << true;
    }
    void blur() {
        QFETCH(QString, mode);
        QFETCH(bool, visibleAfter);
        QFETCH(bool, shownAfter);
        Fixture f;
        f.init();
        if (mode.startsWith(QLatin1String("overlay")))
            f.run(f.service.show());
        if (mode.endsWith(QLatin1String("settings")))
            f.run(f.service.openSettings());
        // The fake window loses focus. settle() then lets any hide delay finish before the checks.
        f.windows.blur();
        Fixture::settle();
        QCOMPARE(f.visible(), visibleAfter);
        QVERIFY(!f.settingsOpen());
        QCOMPARE(f.windows.shown, shownAfter);
    }

    void hideClosesSearchFirst() {
        Fixture f;
        f.init();
        f.run(f.service.show());
        f.service.beginTypeToSearch(QStringLiteral("a"));
        QVERIFY(f.service.isSearchActive().value());
        bool searchWhenHidden = true;
        // The listener records the search state at the moment visibility changes. A false value
        // there proves the search closed before the visibility flag flipped.
        connect(&f.service.isVisible(), &ObservableFlag::changed, this,
                [&] { searchWhenHidden = f.service.isSearchActive().value(); });
        f.run(f.service.hide());
        QVERIFY(!searchWhenHidden);
        // Hiding also drops the seed character that beginTypeToSearch stored.
        QVERIFY(!f.service.takeSearchSeedCharacter());
    }

    void searchSeedIsTakenOnce() {
        Fixture f;
        std::optional<QString> seenByListener;
        // The seed is taken inside the change signal. This shows the seed is already stored when
        // the active flag changes, and that taking it empties it.
        connect(&f.service.isSearchActive(), &ObservableFlag::changed, this,
                [&] { seenByListener = f.service.takeSearchSeedCharacter(); });
        f.service.beginTypeToSearch(QStringLiteral("x"));
        QCOMPARE(seenByListener, std::optional<QString>(QStringLiteral("x")));
        QVERIFY(!f.service.takeSearchSeedCharacter());
        // A seed that nobody takes is discarded by closeSearch, so it cannot reach a later search.
        f.service.beginTypeToSearch(QStringLiteral("y"));
        f.service.closeSearch();
        QVERIFY(!f.service.isSearchActive().value());
        QVERIFY(!f.service.takeSearchSeedCharacter());
    }

    void shortcutFollowsSettings() {
        Fixture f;
        // Settings are loaded before init, so the first registration uses the saved hotkey.
        testing::waitFor(f.settings.load());
        f.init();
        const QString firstId = f.registrar.active.begin()->first;
        // An unrelated setting leaves the registration untouched: still one register call and no
        // unregister.
        f.run(f.settings.setRetentionDays(7));
        QCOMPARE(f.registrar.registerCalls, 1);
        QCOMPARE(f.registrar.unregisterCalls, 0);
        const AppHotkey other(*PhysicalKey::fromUsageCode(usage::kKeyboardPage | 0x19),
                              {ModifierKey::Control, ModifierKey::Alt});
        f.run(f.settings.setOverlayHotkey(other));
        // Re-registration after a hotkey change happens asynchronously, so the count is polled.
        // The new hotkey gets a fresh id and reads back equal to what was set.
        QTRY_COMPARE(f.registrar.registerCalls, 2);
        QCOMPARE(f.registrar.active.size(), size_t(1));
        QVERIFY(f.registrar.active.begin()->first != firstId);
        QCOMPARE(AppHotkey::fromHotKey(f.registrar.active.begin()->second.first), other);
        // Recording a shortcut: unregistered while it runs, back when it ends unchanged.
        f.run(f.service.unregisterOverlayHotkey());
        QVERIFY(f.registrar.active.empty());
        f.run(f.service.restoreOverlayHotkey());
        QCOMPARE(f.registrar.active.size(), size_t(1));
        // A restore while already registered adds nothing. The count stays at 3: init, the hotkey
        // change and the first restore.
        f.run(f.service.restoreOverlayHotkey());
        QCOMPARE(f.registrar.registerCalls, 3);
    }

    void takenShortcutLeavesTrayWorking() {
        Fixture f;
        // The registrar refuses, and the test expects the service's warning. Initialization still
        // succeeds, with no hotkey recorded, and the menu bar toggle still works.
        f.registrar.failRegister = true;
        QTest::ignoreMessage(QtWarningMsg, "taken");
        f.init();
        QVERIFY(f.service.isInitialized());
        QVERIFY(!f.service.registeredAppHotkey());
        f.run(f.menuBar.handler(QStringLiteral("toggleOverlay")));
        QVERIFY(f.visible());
        // The next settings change tries again.
        f.registrar.failRegister = false;
        f.run(f.settings.setRetentionDays(7));
        // The retry after the settings change is asynchronous, so the check polls until the
        // shortcut is active.
        QTRY_COMPARE(f.registrar.active.size(), size_t(1));
    }

    void menuBarRequests() {
        Fixture f;
        f.init();
        f.run(f.menuBar.handler(QStringLiteral("openSettings")));
        QVERIFY(f.settingsOpen());
        // An unknown menu action is ignored and settings stay open. Toggling from settings that
        // were opened while hidden then hides everything.
        f.run(f.menuBar.handler(QStringLiteral("somethingElse")));
        QVERIFY(f.settingsOpen());
        f.run(f.menuBar.handler(QStringLiteral("toggleOverlay")));
        QVERIFY(!f.settingsOpen() && !f.visible());
    }

    // Only a key-down with printable text and no control, meta or alt key yields a character.
    // Shift is allowed. Repeats, key-ups, escape, tab, U+007F, C1 controls and empty text yield
    // none, while a Latin-1 letter passes. An empty expected string means no character.
    void typeToSearchCharacter_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("control");
        QTest::addColumn<bool>("meta");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("expected");
        const int down = int(AppKeyEvent::Phase::Down);
        QTest::newRow("letter") << down << "a" << false << false << false << false << "a";
        QTest::newRow("capital") << down << "A" << false << false << false << true << "A";
        QTest::newRow("space") << down << " " << false << false << false << false << " ";
        QTest::newRow("repeat") << int(AppKeyEvent::Phase::Repeat) << "a" << false << false << false
                                << false << "";
        QTest::newRow("key up") << int(AppKeyEvent::Phase::Up) << "a" << false << false << false
                                << false << "";
        QTest::newRow("control+c") << down << "c" << true << false << false << false << "";
        QTest::newRow("super+c") << down << "c" << false << true << false << false << "";
        QTest::newRow("alt+a") << down << "a" << false << false << true << false << "";
        QTest::newRow("escape") << down << "\x1b" << false << false << false << false << "";
        QTest::newRow("tab") << down << "\t" << false << false << false << false << "";
        QTest::newRow("delete (U+007F)")
            << down << "\x7f" << false << false << false << false << "";
        QTest::newRow("C1 control")
            << down << QString(QChar(0x85)) << false << false << false << false << "";
        QTest::newRow("accented") << down << QString(QChar(0xE9)) << false << false << false
                                  << false << QString(QChar(0xE9));
        QTest::newRow("no text") << down << "" << false << false << false << false << "";
    }
    void typeToSearchCharacter() {
        QFETCH(int, phase);
        QFETCH(QString, text);
        QFETCH(bool, control);
        QFETCH(bool, meta);
        QFETCH(bool, alt);
        QFETCH(bool, shift);
        QFETCH(QString, expected);
        const AppKeyEvent event{static_cast<AppKeyEvent::Phase>(phase), 0, text};
        // HeldModifiers takes meta, shift, control, alt in that order, which differs from the
        // order of the data columns.
        const HeldModifiers held{meta, shift, control, alt};
        const auto got = quillet::typeToSearchCharacter(event, held);
        QCOMPARE(got.value_or(QString()), expected);
        // The offer follows the character filter only when both trailing flags are false. Either
        // flag set to true suppresses it.
        QCOMPARE(shouldOfferTypeToSearch(event, held, false, false), !expected.isEmpty());
        QVERIFY(!shouldOfferTypeToSearch(event, held, true, false));
        QVERIFY(!shouldOfferTypeToSearch(event, held, false, true));
    }
};

QTEST_GUILESS_MAIN(TestOverlayWindowService)
#include "tst_overlaywindowservice.moc"
