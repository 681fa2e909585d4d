// The "Paste into the active window" switch of the General section: stored like every setting,
// its caption telling why nothing is pasted, and the editable terminal rules.
#include "FakeActiveWindowPaster.h"
#include "FakeOverlayStack.h"
#include "WaitFor.h"
#include "services/ActiveWindowPasteService.h"
#include "ui/settings/PasteSettingsGroup.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;

class TestPasteSettings final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void switchCaptionAndRules() {
        FakeOverlayStack stack(*DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z")));
        testing::waitFor(stack.settings.load());
        testing::waitFor(stack.service.initialize());
        FakeActiveWindowPaster desktop;
        ActiveWindowPasteService paste(desktop, stack.settings, stack.service);
        PasteSettingsGroup group(stack.settings, &paste);
        group.show();
        QVERIFY(QTest::qWaitForWindowExposed(&group));

        // Off by default, the rules hidden; the defaults list the common terminals.
        QVERIFY(!group.toggle()->isChecked());
        QVERIFY(!group.rulesField()->isVisible());
        QVERIFY(stack.settings.settings().pasteKeyRules.contains(QStringLiteral("xterm")));
        QTest::mouseClick(group.toggle(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(stack.settings.settings().pasteIntoActiveWindow);
        QTRY_VERIFY(
            stack.prefs.boolValue(QStringLiteral("paste_into_active_window")).value_or(false));
        QVERIFY(group.rulesField()->isVisible());
        const QString normal = group.caption()->text();

        // A paste that found no window: the caption says so.
        testing::waitFor(stack.service.show());
        paste.pasteWhenHidden();
        testing::waitFor(stack.service.hide());
        QTRY_VERIFY(group.caption()->text().contains(QStringLiteral("No other window")));

        // The rules as typed, one a line, blank lines left out.
        group.rulesField()->setPlainText(QStringLiteral("xterm\n\n urxvt = shift+insert \n"));
        group.saveRules();
        QCOMPARE(stack.settings.settings().pasteKeyRules,
                 QStringList({"xterm", "urxvt = shift+insert"}));

        // A store that cannot write: the section's message line is told.
        QSignalSpy failed(&group, &PasteSettingsGroup::storeFailed);
        stack.prefs.failWrites = true;
        group.rulesField()->setPlainText(QStringLiteral("kitty"));
        group.saveRules();
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(failed[0][0].toString().startsWith(QStringLiteral("Could not keep")));
        stack.prefs.failWrites = false;

        // Off again: the caption is back to what the switch does.
        QTest::mouseClick(group.toggle(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!stack.settings.settings().pasteIntoActiveWindow);
        QCOMPARE(group.caption()->text(), normal);
        QVERIFY(!group.rulesField()->isVisible());
    }
};

QTEST_MAIN(TestPasteSettings)
#include "tst_pastesettings.moc"
