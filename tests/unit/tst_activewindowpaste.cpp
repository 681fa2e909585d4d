// "Paste into the active window" over a fake desktop: which window, which keystroke, and what
// the switch's caption says when nothing could be pasted.
#include "FakeActiveWindowPaster.h"
#include "FakeOverlayStack.h"
#include "WaitFor.h"
#include "services/ActiveWindowPasteService.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Fixed time for every fake overlay stack built here, so nothing in the test reads the real clock;
// the dereference assumes the literal always parses.
const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));
using Outcome = ActiveWindowPaster::Outcome;

} // namespace

// Drives ActiveWindowPasteService against FakeActiveWindowPaster, which records each keystroke it
// is asked to send in `sent`, and FakeOverlayStack, whose show and hide stand in for the strip
// opening and closing.
class TestActiveWindowPaste final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the rule lines, the window's class names and the expected keystroke name. The
    // rows show the expected rule syntax: a line is "class = keys", spaces and key-name case do
    // not matter, and the first rule naming a class wins. A rule with an unrecognised combination
    // is dropped. No class, or no matching rule, falls back to ctrl+v.
    void rules_data() {
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QStringList>("classes");
        QTest::addColumn<QString>("keys");
        const QStringList defaults = PasteKeyRules::defaults();
        QTest::newRow("editor") << defaults << QStringList{"gedit", "Gedit"} << "ctrl+v";
        QTest::newRow("xterm") << defaults << QStringList{"xterm", "XTerm"} << "ctrl+shift+v";
        QTest::newRow("class name in other case")
            << defaults << QStringList{"konsole", "Konsole"} << "ctrl+shift+v";
        QTest::newRow("no class") << defaults << QStringList{} << "ctrl+v";
        QTest::newRow("shift+insert rule") << QStringList{"kitty", " URxvt = Shift + Insert "}
                                           << QStringList{"urxvt", "URxvt"} << "shift+insert";
        QTest::newRow("unknown keys leave the rule out")
            << QStringList{"urxvt = ctrl+alt+v"} << QStringList{"urxvt"} << "ctrl+v";
        QTest::newRow("first rule wins")
            << QStringList{"tilix=shift+insert", "tilix"} << QStringList{"tilix"} << "shift+insert";
        QTest::newRow("blank and empty lines")
            << QStringList{"", "  ", "= ctrl+v"} << QStringList{""} << "ctrl+v";
    }
    // keysFor picks the keystroke from the rules and classes, and keysName renders it so rows can
    // compare plain strings.
    void rules() {
        QFETCH(QStringList, rules);
        QFETCH(QStringList, classes);
        QFETCH(QString, keys);
        QCOMPARE(PasteKeyRules::keysName(PasteKeyRules::keysFor(rules, classes)), keys);
    }

    // switchOn, reason: what the desktop lacks; active: the window when the strip opens (0:
    // none); outcome of the attempt. Expected: the keys sent to window 7 ("" none) and a word of
    // the caption afterwards ("" nothing wrong).
    void pasting_data() {
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<quint64>("active");
        QTest::addColumn<QStringList>("classes");
        // The outcome travels as an int and is cast back to Outcome in pasting().
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("caption");
        const QStringList editor{"gedit", "Gedit"};
        const int pasted = int(Outcome::Pasted);
        // With the switch off, nothing is sent and no caption shows, whatever the fake desktop
        // would report.
        QTest::newRow("switch off") << false << "" << quint64(7) << editor << pasted << ""
                                    << "";
        QTest::newRow("editor") << true << "" << quint64(7) << editor << pasted << "ctrl+v"
                                << "";
        QTest::newRow("terminal") << true << "" << quint64(7) << QStringList{"xterm", "XTerm"}
                                  << pasted << "ctrl+shift+v"
                                  << "";
        // Window 0 means nothing was active when the strip opened, so nothing can be sent.
        QTest::newRow("no window was active")
            << true << "" << quint64(0) << QStringList{} << pasted << ""
            << "No other window";
        QTest::newRow("window closed meanwhile")
            << true << "" << quint64(7) << editor << int(Outcome::WindowGone) << ""
            << "closed";
        QTest::newRow("window keeps away the keyboard")
            << true << "" << quint64(7) << editor << int(Outcome::NoFocus) << ""
            << "did not take the keyboard";
        // A non-empty reason blocks sending even though the attempt itself would have succeeded.
        QTest::newRow("no XTest") << true << "The X server lacks the XTest extension" << quint64(7)
                                  << editor << pasted << ""
                                  << "XTest";
    }
    void pasting() {
        QFETCH(bool, switchOn);
        QFETCH(QString, reason);
        QFETCH(quint64, active);
        QFETCH(QStringList, classes);
        QFETCH(int, outcome);
        QFETCH(QString, keys);
        QFETCH(QString, caption);

        FakeOverlayStack stack(kNow);
        testing::waitFor(stack.settings.load());
        // The switch is set before the paste service is built, so problem() can be checked at once
        // against the row's state.
        testing::waitFor(stack.settings.setPasteIntoActiveWindow(switchOn));
        testing::waitFor(stack.service.initialize());
        FakeActiveWindowPaster desktop;
        desktop.reason = reason;
        desktop.active = active;
        desktop.classes = classes;
        desktop.outcome = Outcome(outcome);
        ActiveWindowPasteService paste(desktop, stack.settings, stack.service);
        // What the desktop lacks shows before any attempt.
        QCOMPARE(paste.problem(), switchOn ? reason : QString());

        testing::waitFor(stack.service.show());
        // The window that counts is the one active when the strip opened.
        desktop.active = 99;
        desktop.classes = QStringList{"xterm"};
        // The spy is attached before pasteWhenHidden() so that an emission triggered by the hide
        // cannot be missed.
        QSignalSpy finished(&paste, &ActiveWindowPasteService::finished);
        paste.pasteWhenHidden();
        testing::waitFor(stack.service.hide());
        // The paste may finish asynchronously, so QTRY_COMPARE polls for the signal. With the
        // switch off, the test does not wait for it at all.
        if (switchOn)
            QTRY_COMPARE(finished.size(), 1);
        if (keys.isEmpty()) {
            QVERIFY(desktop.sent.empty());
        } else {
            QCOMPARE(desktop.sent.size(), size_t(1));
            QCOMPARE(desktop.sent[0].window, quint64(7));
            QCOMPARE(PasteKeyRules::keysName(desktop.sent[0].keys), keys);
        }
        // The caption is matched by substring, and on failure the message prints the actual
        // caption.
        QVERIFY2(caption.isEmpty() ? paste.problem().isEmpty() : paste.problem().contains(caption),
                 qPrintable(paste.problem()));

        // Hiding without a put-back (Escape) pastes nothing; one paste for one put-back.
        testing::waitFor(stack.service.show());
        testing::waitFor(stack.service.hide());
        // The count is unchanged from before the second show and hide.
        QCOMPARE(desktop.sent.size(), keys.isEmpty() ? size_t(0) : size_t(1));
        // Turning the switch off clears the caption.
        testing::waitFor(stack.settings.setPasteIntoActiveWindow(false));
        // This holds even for the "no XTest" row, whose caption showed before the switch was
        // turned off.
        QVERIFY(paste.problem().isEmpty());
    }
};

// QTEST_MAIN starts a full application object, unlike the QTEST_GUILESS_MAIN the other two tests
// use.
QTEST_MAIN(TestActiveWindowPaste)
#include "tst_activewindowpaste.moc"
