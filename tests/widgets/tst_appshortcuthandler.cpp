/*
 * Tests that AppShortcutHandler lets typed characters open the overlay's search only while the
 * overlay shows and the focus is off text fields and menus, and that the close-overlay shortcut
 * closes the search, settings or overlay in turn. Each test builds a Fixture, a window holding a
 * plain focusable widget and a line edit over the FakeOverlayStack's service and settings. Keys go
 * to whichever widget Qt reports as focused, so moving the focus decides which widget receives
 * them. The tests then read the service's visible, search and settings states.
 */
#include "FakeOverlayStack.h"
#include "WaitFor.h"
#include "services/OverlayWindowService.h"
#include "ui/widgets/AppShortcutHandler.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace quillet;
using namespace quillet::testing;

namespace {

// A fixed instant given to the FakeOverlayStack.
const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));

struct Fixture : FakeOverlayStack {
    Fixture()
        : FakeOverlayStack(kNow) {
        // Settings are loaded before the service initializes, and both are awaited before any key
        // is sent.
        testing::waitFor(settings.load());
        testing::waitFor(service.initialize());
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(base);
        layout->addWidget(field);
        base->setFocusPolicy(Qt::StrongFocus);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Keys start at a focusable widget that is not a text field, where typed characters can
        // open the search.
        base->setFocus();
    }
    void showOverlay() { testing::waitFor(service.show()); }
    // With no focused widget, for example before the window is active, keys fall back to the plain
    // widget.
    QWidget* target() { return QApplication::focusWidget() ? QApplication::focusWidget() : base; }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(target(), key, mods);
    }
    // A key that types a character.
    void type(char c, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(target(), c, mods);
    }
    bool visible() { return service.isVisible().value(); }
    bool searching() { return service.isSearchActive().value(); }

    QWidget window;
    QWidget* base = new QWidget(&window);
    QLineEdit* field = new QLineEdit(&window);
    // Declared after window, so the handler is built once the window exists and destroyed before
    // it; service and settings come from the base class and outlive it.
    AppShortcutHandler handler{window, service, settings};
};

} // namespace

class TestAppShortcutHandler final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothingWhileHidden() {
        Fixture f;
        f.type('a');
        QVERIFY(!f.searching());
    }

    void typingOpensSearchThenEscapeTwice() {
        Fixture f;
        f.showOverlay();
        f.type('a');
        QVERIFY(f.searching());
        // The character that opened the search is kept for the search to start with; taking it
        // here also checks it was not dropped.
        QCOMPARE(f.service.takeSearchSeedCharacter(), std::optional<QString>(QStringLiteral("a")));
        f.press(Qt::Key_Escape);
        QVERIFY(!f.searching());
        QVERIFY(f.visible());
        f.press(Qt::Key_Escape);
        QVERIFY(!f.visible());
    }

    void modifiedKeysAndSpace() {
        Fixture f;
        f.showOverlay();
        // Control and Alt combinations are not typing, so neither opens the search.
        f.type('c', Qt::ControlModifier);
        f.type('a', Qt::AltModifier);
        QVERIFY(!f.searching());
        f.type(' ');
        QVERIFY(f.searching());
        QCOMPARE(f.service.takeSearchSeedCharacter(), std::optional<QString>(QStringLiteral(" ")));
        // Shift+Escape is not the bare Escape of the close shortcuts.
        f.press(Qt::Key_Escape, Qt::ShiftModifier);
        QVERIFY(f.searching());
    }

    void textFieldAndMenusKeepTheirKeys() {
        Fixture f;
        f.showOverlay();
        f.field->setFocus();
        f.type('b');
        QVERIFY(!f.searching());
        QCOMPARE(f.field->text(), QStringLiteral("b"));
        f.base->setFocus();
        QMenu menu(f.base);
        menu.addAction(QStringLiteral("Pin"));
        menu.popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // A character typed into an open menu stays with the menu.
        QTest::keyClick(&menu, 'c');
        QVERIFY(!f.searching());
        // The close-overlay shortcut still works with the menu open, and the menu stays.
        QTest::keyClick(&menu, Qt::Key_Escape);
        QVERIFY(!f.visible());
        QVERIFY(menu.isVisible());
        menu.close();
    }

    // The window system can send the window keys while Qt considers none of its windows active
    // (X11, after the global shortcut shows it); the keys are then the window's focused control's.
    void keysWhileNoWindowIsActive() {
        Fixture f;
        f.showOverlay();
        // With this property set on the focused widget, Space no longer opens the search, while
        // letters still do.
        f.base->setProperty(AppShortcutHandler::kTakesSpaceProperty, true);
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &elsewhere);
        // No application window is active, yet the overlay window keeps its own focus widget,
        // which receives the keys below.
        QVERIFY(!QApplication::focusWidget());
        QCOMPARE(f.window.focusWidget(), f.base);
        QTest::keyClick(f.base, Qt::Key_Space);
        QVERIFY(!f.searching());
        QTest::keyClick(f.base, 'a');
        QVERIFY(f.searching());
        f.service.closeSearch();
        f.field->setFocus();
        QCOMPARE(f.window.focusWidget(), f.field);
        QTest::keyClick(f.field, 'b');
        QVERIFY(!f.searching());
        QCOMPARE(f.field->text(), QStringLiteral("b"));
    }

    void settingsMode() {
        Fixture f;
        testing::waitFor(f.service.openSettings());
        f.type('a');
        QVERIFY(!f.searching());
        f.press(Qt::Key_Escape);
        // Escape closes the settings and the overlay together.
        QVERIFY(!f.service.isSettingsOpen().value());
        QVERIFY(!f.visible());
    }

    void customCloseShortcut() {
        Fixture f;
        const AppHotkey controlW(*PhysicalKey::fromUsageCode(usage::kKeyboardPage | 0x1A),
                                 {ModifierKey::Control});
        testing::waitFor(f.settings.setCloseOverlayHotkey(controlW));
        f.showOverlay();
        // With the custom shortcut set, Escape no longer closes the overlay.
        f.press(Qt::Key_Escape);
        QVERIFY(f.visible());
        f.field->setFocus();
        // The custom shortcut still closes the overlay while the text field has the focus.
        f.press(Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!f.visible());
    }
};

QTEST_MAIN(TestAppShortcutHandler)
#include "tst_appshortcuthandler.moc"
