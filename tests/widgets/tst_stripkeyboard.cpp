// The strip used from the keyboard alone: selection, put-back, search field, categories and the
// card menu, the same in the history, on a board and in search results.
#include "FakeOverlayStack.h"
#include "WaitFor.h"
#include "services/OverlayWindowService.h"
#include "ui/overlay/ClipboardCardDelegate.h"
#include "ui/overlay/ClipboardItemModel.h"
#include "ui/overlay/ClipboardItemStrip.h"
#include "ui/overlay/ClipboardOverlay.h"
#include "ui/overlay/OverlayEmptyState.h"
#include "ui/platform/PlatformContextMenu.h"
#include "ui/platform/PlatformSearchField.h"
#include "ui/widgets/AppShortcutHandler.h"
#include "ui/widgets/CategoryBar.h"

#include <QApplication>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Fixed clock time for the fake stack; the optional is dereferenced unchecked, so the literal must
// stay parseable.
const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));

// 14 entries in the history ("alpha 1" to "alpha 10" among "beta 1" to "beta 4"), 8 pinned to
// the board "Work"; the window shows six whole cards. Older entries may be stored before (their
// stored forms, newest first).
struct Fixture : FakeOverlayStack {
    // Older entries are seeded before any initialize call so the repository loads them with the
    // rest. The constructor then adds the fixed entries, creates and fills the board, builds the
    // overlay and shows it through the service.
    explicit Fixture(const QStringList& older = {})
        : FakeOverlayStack(kNow) {
        history.seed(older);
        testing::waitFor(settings.load());
        testing::waitFor(boards.initialize());
        testing::waitFor(repo.initialize());
        testing::waitFor(service.initialize());
        // These eight gamma entries are the ones pinned below; kContexts counts 8 cards for the
        // board and 14 for the history, which is the alpha and beta entries.
        for (int i = 1; i <= 8; ++i)
            add(QStringLiteral("gamma %1").arg(i));
        for (int i = 1; i <= 10; ++i) {
            add(QStringLiteral("alpha %1").arg(i));
            // Trace: i = 3, 6 and 9 add beta 1, 2 and 3; for i = 10, 10 / 3 + 1 gives beta 4.
            if (i % 3 == 0 || i == 10)
                add(QStringLiteral("beta %1").arg(i / 3 + (i == 10 ? 1 : 0)));
        }
        // Awaits the new board; the colour literal is passed through unchanged.
        work = testing::waitFor(boards.createBoard(QStringLiteral("Work"), 0xFF3B82F6u));
        // Pins by text prefix, so only the gamma entries join the board.
        for (const ClipboardItem& item : repo.items()) {
            if (item.text().value_or(QString()).startsWith(QLatin1String("gamma")))
                testing::waitFor(repo.pinItem(item.id(), work.id()));
        }
        // The panel height keeps the card layout fixed, so exactly kPage whole cards fit in the
        // view.
        window.resize(1200, ClipboardOverlay::kPanelHeight);
        overlay = new ClipboardOverlay(
            service, repo, boards,
            [this](ClipboardItem item) -> QCoro::Task<> {
                pasted.push_back(item.id());
                pastedItems.push_back(item);
                selectionWhilePasting = overlay->shownSelection();
                co_return;
            },
            clock, nullptr, &window);
        overlay->resize(window.size());
        window.show();
        testing::waitFor(service.show());
    }

    void add(const QString& text) {
        ClipboardItemFields f;
        f.id = QStringLiteral("e%1").arg(++counter);
        // Each call is one minute further back: e1 is 60,000,000 µs before now and e2 120,000,000
        // µs before now.
        f.createdAt = kNow.toLocal().addMicroseconds(-counter * 60'000'000LL);
        f.sourceApp = QStringLiteral("Editor");
        f.text = text;
        testing::waitFor(repo.addFromLocalClipboard(ClipboardItem(std::move(f))));
    }
    // Ids of the model's items in the order the strip shows them.
    QStringList shownIds() const {
        QStringList ids;
        for (const auto& item : overlay->strip()->model()->items().toList())
            ids << item.id();
        return ids;
    }
    PlatformSearchField* field() const { return overlay->categoryBar()->searchField(); }
    // Maps focus to "strip", "field", the focused widget's class name or "none", so QTRY_COMPARE
    // failures read clearly.
    QString focusName() const {
        const QWidget* focused = QApplication::focusWidget();
        if (focused == overlay->strip())
            return QStringLiteral("strip");
        if (focused == field())
            return QStringLiteral("field");
        return focused ? focused->metaObject()->className() : QStringLiteral("none");
    }
    QString categoryName() const {
        // Anything other than the Work board, search included, reports as history.
        return overlay->selectedCategoryId() == work.id() ? QStringLiteral("board")
                                                          : QStringLiteral("history");
    }
    // True only when the whole card rectangle, not just part of it, lies inside the viewport.
    bool cardInView(int row) const {
        QListView* view = overlay->strip()->view();
        const QRect card =
            ClipboardCardDelegate::cardRect(view->visualRect(view->model()->index(row, 0)));
        return view->viewport()->rect().contains(card);
    }

    QWidget window;
    ClipboardOverlay* overlay = nullptr;
    ClipboardBoard work;
    std::vector<QString> pasted;
    std::vector<ClipboardItem> pastedItems;
    std::optional<QString> selectionWhilePasting;
    int counter = 0;
};

struct Context {
    const char* name;
    int cards;
};
// The search context counts 10 cards, the alpha entries that match "alpha".
constexpr Context kContexts[] = {{"history", 14}, {"board", 8}, {"search", 10}};
// Whole cards per page, matching the six cards the fixture window shows.
constexpr int kPage = 6;

} // namespace

class TestStripKeyboard final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // context: history, board or search results ("alpha" typed); focus: where the key goes;
    // start: the selected card before the key. Expected: the selected card (in the list shown
    // afterwards; for a put-back, as it was while writing back), the card put back (-1: none),
    // the focus, the category, whether the card menu opened, and the search text.
    void keys_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("putBack");
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<QString>("searchText");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        for (const Context& c : kContexts) {
            const QString name = QString::fromLatin1(c.name);
            // A search runs over the history, so its category stays history.
            const QString category = name == QLatin1String("board") ? "board" : "history";
            const QString text = name == QLatin1String("search") ? "alpha" : "";
            // Index of the last card, for example 13 in the history and 7 on the board.
            const int last = c.cards - 1;
            // Builds the common row: focus unchanged, no menu, and the context's search text kept.
            const auto row = [&](const char* what, QString focus, int start, int key, int mods,
                                 int selected, int putBack) {
                QTest::addRow("%s: %s", c.name, what)
                    << name << focus << start << key << mods << selected << putBack << focus
                    << category << false << text;
            };
            row("Right", "strip", 0, Qt::Key_Right, none, 1, -1);
            row("Right at the end", "strip", last, Qt::Key_Right, none, last, -1);
            row("Left", "strip", 1, Qt::Key_Left, none, 0, -1);
            row("Left at the start", "strip", 0, Qt::Key_Left, none, 0, -1);
            row("Home", "strip", 3, Qt::Key_Home, none, 0, -1);
            row("End", "strip", 0, Qt::Key_End, none, last, -1);
            // Trace on the board: min(6, 7) gives 6; in the history min(6, 13) also gives 6.
            row("Page Down", "strip", 0, Qt::Key_PageDown, none, std::min(kPage, last), -1);
            // Starting one before the end, a page move stops at the last card.
            row("Page Down near the end", "strip", last - 1, Qt::Key_PageDown, none, last, -1);
            // From row 7, one page up lands on row 1.
            row("Page Up", "strip", 7, Qt::Key_PageUp, none, 7 - kPage, -1);
            // From row 2 the page move stops at row 0.
            row("Page Up near the start", "strip", 2, Qt::Key_PageUp, none, 0, -1);
            row("Enter", "strip", 2, Qt::Key_Return, none, 2, 2);
            row("keypad Enter", "strip", 1, Qt::Key_Enter, Qt::KeypadModifier, 1, 1);
            // Ctrl+3 puts back the third card (index 2) while the selection stays on row 0.
            row("Ctrl+3 keeps the selection", "strip", 0, Qt::Key_3, ctrl, 0, 2);
            // The board has only 8 cards, so Ctrl+9 puts back nothing there; the history and
            // search put back index 8.
            row("Ctrl+9", "strip", 0, Qt::Key_9, ctrl, 0, c.cards >= 9 ? 8 : -1);
            row("Alt+Right is not a move", "strip", 0, Qt::Key_Right, Qt::AltModifier, 0, -1);
            // The Menu key and Shift+F10 open the card menu, so these rows set menu to true.
            QTest::addRow("%s: Menu key", c.name)
                << name << "strip" << 1 << int(Qt::Key_Menu) << none << 1 << -1 << "strip"
                << category << true << text;
            QTest::addRow("%s: Shift+F10", c.name)
                << name << "strip" << 2 << int(Qt::Key_F10) << int(Qt::ShiftModifier) << 2 << -1
                << "strip" << category << true << text;
        }
        // The search field: Enter puts back the selected card, Down goes to the strip; Up in the
        // strip comes back with the text kept; typing in the strip goes on in the field.
        const auto search = [](const char* what, QString focus, int start, int key, int mods,
                               int selected, int putBack, QString focusAfter, QString text) {
            QTest::addRow("search: %s", what)
                << QStringLiteral("search") << focus << start << key << mods << selected << putBack
                << focusAfter << QStringLiteral("history") << false << text;
        };
        // In the field, Enter puts back the selected card and focus stays in the field; the Ctrl
        // digit behaves as in the strip.
        search("Enter in the field", "field", 0, Qt::Key_Return, 0, 0, 0, "field", "alpha");
        search("Enter in the field after moving", "field", 3, Qt::Key_Return, 0, 3, 3, "field",
               "alpha");
        search("Ctrl+2 in the field", "field", 0, Qt::Key_2, Qt::ControlModifier, 0, 1, "field",
               "alpha");
        search("Down from the field", "field", 0, Qt::Key_Down, 0, 0, -1, "strip", "alpha");
        search("Up from the strip", "strip", 2, Qt::Key_Up, 0, 2, -1, "field", "alpha");
        search("Down in the strip", "strip", 2, Qt::Key_Down, 0, 2, -1, "strip", "alpha");
        search("Space on a card (its preview)", "strip", 2, Qt::Key_Space, 0, 2, -1, "strip",
               "alpha");
        // Backspace in the strip edits the search text; changing the text moves the selection back
        // to row 0.
        search("Backspace in the strip", "strip", 2, Qt::Key_Backspace, 0, 0, -1, "field", "alph");
        // With the search closed, Up and Down walk the categories; typing opens the search.
        const auto categories = [](const char* context, const char* what, int key, int selected,
                                   QString category, QString focusAfter, QString text) {
            // Every category row starts on card 3; a move to another category resets the selection
            // to 0, while a blocked move keeps row 3.
            QTest::addRow("%s: %s", context, what)
                << QString::fromLatin1(context) << QStringLiteral("strip") << 3 << key << 0
                << selected << -1 << focusAfter << category << false << text;
        };
        categories("history", "Down to the board", Qt::Key_Down, 0, "board", "strip", "");
        categories("history", "Up at the first category", Qt::Key_Up, 3, "history", "strip", "");
        categories("board", "Up to the history", Qt::Key_Up, 0, "history", "strip", "");
        categories("board", "Down at the last category", Qt::Key_Down, 3, "board", "strip", "");
        // A letter typed in the strip opens the search and becomes its text, with focus moved to
        // the field.
        categories("history", "typing opens the search", Qt::Key_B, 0, "history", "field", "b");
        categories("board", "typing opens the search", Qt::Key_G, 0, "board", "field", "g");
    }
    void keys() {
        QFETCH(QString, context);
        QFETCH(QString, focus);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, selected);
        QFETCH(int, putBack);
        QFETCH(QString, focusAfter);
        QFETCH(QString, category);
        QFETCH(bool, menu);
        QFETCH(QString, searchText);

        Fixture f;
        // Constructed on the stack, so it lives only for this one row.
        AppShortcutHandler handler(f.window, f.service, f.settings);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        ClipboardOverlay& o = *f.overlay;
        if (context == QLatin1String("board"))
            o.selectCategory(f.work.id());
        if (context == QLatin1String("search")) {
            // The search is switched on before the text is set, and the field must take focus on
            // its own.
            f.service.isSearchActive().setValue(true);
            f.field()->setText(QStringLiteral("alpha"));
            QTRY_VERIFY(f.field()->hasFocus());
        }
        // A fresh overlay starts with the first shown card selected.
        QCOMPARE(o.shownSelection(), std::optional<QString>(f.shownIds().value(0)));
        // Emitting itemSelected moves the selection to the start card without any key.
        Q_EMIT o.strip()->itemSelected(o.strip()->model()->itemAt(start));
        if (focus == QLatin1String("strip"))
            o.strip()->setFocus();
        else
            f.field()->setFocus();
        QTRY_COMPARE(f.focusName(), focus);
        const QStringList before = f.shownIds();

        // QTest gives a letter, digit or space key its text, as a keyboard does.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers::fromInt(modifiers));

        // For a put-back, the expected ids come from the list captured before the key, because
        // hiding the overlay closes a search and changes what is shown.
        if (putBack >= 0) {
            // Written back, then hidden (which closes a search); the selection as it was then.
            QTRY_COMPARE(f.pasted, std::vector<QString>{before.value(putBack)});
            // selected is indexed into the earlier list, since the selection is read at paste
            // time.
            QCOMPARE(f.selectionWhilePasting, std::optional<QString>(before.value(selected)));
            QTRY_VERIFY(!f.service.isVisible().value());
            return;
        }
        QCOMPARE(f.categoryName(), category);
        const QStringList after = f.shownIds();
        QCOMPARE(o.shownSelection(), std::optional<QString>(after.value(selected)));
        // The key must also scroll the selected card fully into the viewport.
        QVERIFY(f.cardInView(selected));
        // The short wait lets a put-back that should not happen arrive before pasted is checked
        // empty.
        QTest::qWait(10);
        QVERIFY(f.pasted.empty());
        QVERIFY(f.service.isVisible().value());
        auto* popup = qobject_cast<PlatformContextMenu*>(QApplication::activePopupWidget());
        // A popup counts only when it is a PlatformContextMenu, and it must exist exactly when the
        // row expects a menu.
        QCOMPARE(popup != nullptr, menu);
        if (popup) {
            // On the selected card, with its first row ready for Enter.
            const QListView* view = o.strip()->view();
            const QRect card = ClipboardCardDelegate::cardRect(
                view->visualRect(view->model()->index(selected, 0)));
            // The card rectangle is mapped to global coordinates so it can be compared with the
            // popup's global position.
            QVERIFY(QRect(view->viewport()->mapToGlobal(card.topLeft()), card.size())
                        .contains(popup->pos()));
            QVERIFY(popup->focusWidget());
            // Board cards offer Unpin first; history and search cards offer Pin to board first.
            QCOMPARE(popup->focusWidget()->accessibleName(), context == QLatin1String("board")
                                                                 ? QStringLiteral("Unpin")
                                                                 : QStringLiteral("Pin to board"));
            popup->close();
            return;
        }
        // Polled, since focus may move to the field after the key event returns.
        QTRY_COMPARE(f.focusName(), focusAfter);
        QCOMPARE(f.field()->text(), searchText);
    }

    // Tab from the strip reaches every control of the bar in reading order; Enter presses the
    // one focused, Menu opens a board chip's menu at its first row.
    void barFromTheKeyboard() {
        Fixture f;
        AppShortcutHandler handler(f.window, f.service, f.settings);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        ClipboardOverlay& o = *f.overlay;
        o.strip()->setFocus();
        QTRY_COMPARE(f.focusName(), QStringLiteral("strip"));
        QStringList reached;
        QHash<QString, QWidget*> widgets;
        // At most 12 tabs; the loop stops once focus comes back around to the strip.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (focused == o.strip())
                break;
            reached << focused->accessibleName();
            widgets.insert(focused->accessibleName(), focused);
        }
        const QStringList order{"Search", "Clipboard History, selected", "Work", "Add board",
                                "More"};
        qsizetype at = -1;
        for (const QString& name : order) {
            // indexOf must grow along order; a name that was never reached gives -1 and fails.
            // Other controls may sit between the names.
            QVERIFY2(reached.indexOf(name) > at, qPrintable(reached.join(QStringLiteral(" | "))));
            at = reached.indexOf(name);
        }

        QSignalSpy added(o.categoryBar(), &CategoryBar::addBoardRequested);
        QSignalSpy more(o.categoryBar(), &CategoryBar::moreRequested);
        QSignalSpy edit(o.categoryBar(), &CategoryBar::editBoardRequested);
        // Add board is pressed with Return and More with keypad Enter, so both keys are covered.
        QTest::keyClick(widgets.value(QStringLiteral("Add board")), Qt::Key_Return);
        QCOMPARE(added.count(), 1);
        QTest::keyClick(widgets.value(QStringLiteral("More")), Qt::Key_Enter);
        QCOMPARE(more.count(), 1);
        QWidget* chip = widgets.value(QStringLiteral("Work"));
        // Focus goes to the chip before the keys are sent to it.
        chip->setFocus(Qt::TabFocusReason);
        QTest::keyClick(chip, Qt::Key_Return);
        QCOMPARE(f.categoryName(), QStringLiteral("board"));
        // Menu on the focused chip opens its menu with the first row, Edit board, focused.
        QTest::keyClick(chip, Qt::Key_Menu);
        auto* popup = qobject_cast<PlatformContextMenu*>(QApplication::activePopupWidget());
        QVERIFY(popup);
        QTRY_VERIFY(popup->focusWidget());
        QCOMPARE(popup->focusWidget()->accessibleName(), QStringLiteral("Edit board"));
        QTest::keyClick(popup->focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(edit.count(), 1);
    }

    // The selection starts on the first card each time the strip opens, the category changes
    // or the search text changes; a new copy keeps the card the user is on.
    // A formatted entry goes back with its formatting on Enter; Shift+Enter (in the strip or the
    // field) and the card menu's row put back its text alone. A plain entry offers no such row.
    void plainTextPutBack_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<bool>("formatted");
        // Only plain Enter puts back the html; the other three rows put back text alone.
        QTest::newRow("Enter") << "strip" << int(Qt::NoModifier) << false << true;
        QTest::newRow("Shift+Enter") << "strip" << int(Qt::ShiftModifier) << false << false;
        QTest::newRow("Shift+Enter in the field")
            << "field" << int(Qt::ShiftModifier) << false << false;
        QTest::newRow("card menu") << "strip" << int(Qt::NoModifier) << true << false;
    }
    void plainTextPutBack() {
        QFETCH(QString, focus);
        QFETCH(int, modifiers);
        QFETCH(bool, fromMenu);
        QFETCH(bool, formatted);
        Fixture f;
        ClipboardItemFields fields;
        fields.id = QStringLiteral("rich");
        fields.createdAt = kNow.toLocal();
        fields.text = QStringLiteral("bold words");
        fields.html = QStringLiteral("<b>bold</b> words");
        // Created at the current time, newer than every fixture entry, so it shows as the first
        // card.
        testing::waitFor(f.repo.addFromLocalClipboard(ClipboardItem(fields)));
        ClipboardItemStrip& strip = *f.overlay->strip();
        QTRY_COMPARE(f.shownIds().value(0), QStringLiteral("rich"));
        const ClipboardItem shown = strip.model()->itemAt(0);
        // Only the formatted entry offers the plain-text row; the plain card next to it does not.
        QVERIFY(strip.menuLabelsFor(shown).contains(QStringLiteral("Paste as Plain Text")));
        QVERIFY(!strip.menuLabelsFor(strip.model()->itemAt(1))
                     .contains(QStringLiteral("Paste as Plain Text")));
        if (fromMenu) {
            // The menu path emits the strip's signal directly instead of opening the menu.
            Q_EMIT strip.plainTextRequested(shown);
        } else {
            QWidget* target = focus == QLatin1String("field") ? static_cast<QWidget*>(f.field())
                                                              : static_cast<QWidget*>(&strip);
            // Searching "bold" keeps the rich entry in the results and at row 0.
            if (focus == QLatin1String("field"))
                f.service.beginTypeToSearch(QStringLiteral("bold"));
            target->setFocus(Qt::OtherFocusReason);
            QTRY_COMPARE(f.focusName(), focus);
            QTest::keyClick(target, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        }
        QTRY_COMPARE(f.pasted, std::vector<QString>{QStringLiteral("rich")});
        const ClipboardItem& put = f.pastedItems.front();
        QCOMPARE(put.text(), fields.text);
        // Without formatting the put-back item must carry no html.
        QCOMPARE(put.html(), formatted ? fields.html : std::nullopt);
    }

    void selectionStartsOnTheFirstCard() {
        Fixture f;
        ClipboardOverlay& o = *f.overlay;
        const auto select = [&](int row) {
            Q_EMIT o.strip()->itemSelected(o.strip()->model()->itemAt(row));
            QCOMPARE(o.shownSelection(), std::optional<QString>(f.shownIds().value(row)));
        };
        select(4);
        // The new copy goes in front, so the card that was at row 4 is now at row 5 and stays
        // selected.
        f.add(QStringLiteral("copied while open"));
        QCOMPARE(o.shownSelection(), std::optional<QString>(f.shownIds().value(5)));
        // Hiding and showing again moves the selection back to the first card.
        testing::waitFor(f.service.hide());
        testing::waitFor(f.service.show());
        QCOMPARE(o.shownSelection(), std::optional<QString>(f.shownIds().value(0)));
        select(4);
        // Opening the search, changing its text and switching category each move the selection
        // back to row 0.
        f.service.beginTypeToSearch(QStringLiteral("a"));
        QCOMPARE(o.shownSelection(), std::optional<QString>(f.shownIds().value(0)));
        select(2);
        f.field()->setText(QStringLiteral("al"));
        QCOMPARE(o.shownSelection(), std::optional<QString>(f.shownIds().value(0)));
        f.service.closeSearch();
        select(3);
        o.selectCategory(f.work.id());
        QCOMPARE(o.shownSelection(), std::optional<QString>(f.shownIds().value(0)));
    }

    // A search among many entries shows its first cards at once and finds the rest between
    // events; meanwhile an empty answer is no "no match", and keys that need the whole answer
    // (End, a put-back by number) get it.
    void longSearchAnsweredInParts() {
        // 20,000 older entries, every thousandth a "needle".
        QStringList older;
        QStringList needles;
        // Ids s0 to s19999; s0 is 100,000 s before now and each next one a second older, so all
        // are older than the fixture entries.
        for (int i = 0; i < 20'000; ++i) {
            ClipboardItemFields fields;
            fields.id = QStringLiteral("s%1").arg(i);
            fields.createdAt = kNow.toLocal().addMicroseconds((-100'000LL - i) * 1'000'000);
            // i % 1,000 is zero only for s0, s1000 and so on up to s19000, which gives 20 needles.
            fields.text =
                (i % 1'000 ? QStringLiteral("filler %1") : QStringLiteral("needle %1")).arg(i);
            if (i % 1'000 == 0)
                needles << fields.id;
            // Stored in their saved JSON form, newest first, as the fixture comment asks.
            older << QString::fromStdString(ClipboardItem(std::move(fields)).storedJsonText());
        }
        Fixture f(older);
        ClipboardOverlay& o = *f.overlay;
        ClipboardItemStrip& strip = *o.strip();
        f.service.isSearchActive().setValue(true);

        f.field()->setText(QStringLiteral("needle"));
        // Right after typing only the first part is shown; it must be a prefix of the full needle
        // list, newest first.
        QVERIFY(f.shownIds().size() < needles.size());
        QCOMPARE(f.shownIds(), needles.mid(0, f.shownIds().size()));
        QTRY_COMPARE(f.shownIds(), needles);
        QCOMPARE(o.shownSelection(), std::optional<QString>(needles.first()));

        // Typed on before the answer is whole: the rest comes for the longer query.
        f.field()->setText(QStringLiteral("needle 1"));
        f.field()->setText(QStringLiteral("needle 1000"));
        QTRY_COMPARE(f.shownIds(),
                     (QStringList{QStringLiteral("s1000"), QStringLiteral("s10000")}));

        // Only s19000 matches, and it lies outside the first part, so the list starts empty while
        // the empty state stays hidden.
        f.field()->setText(QStringLiteral("needle 19"));
        QVERIFY(f.shownIds().isEmpty());
        QVERIFY(!strip.emptyState()->isVisible());
        QTRY_COMPARE(f.shownIds(), QStringList{QStringLiteral("s19000")});

        // The no-match state appears only after the whole history has been searched.
        f.field()->setText(QStringLiteral("no such text"));
        QVERIFY(!strip.emptyState()->isVisible());
        QTRY_VERIFY(strip.emptyState()->isVisible());
        QCOMPARE(strip.emptyState()->text(), QStringLiteral("No clips match your search"));

        f.field()->setText(QStringLiteral("needle"));
        strip.setFocus();
        // End waits for the whole answer, so it lands on s19000 at once and scrolls that card into
        // view.
        QTest::keyClick(&strip, Qt::Key_End);
        QCOMPARE(o.shownSelection(), std::optional<QString>(needles.last()));
        QVERIFY(f.cardInView(int(needles.size()) - 1));

        // Searched afresh: only "needle 1000" lies among the entries searched first.
        f.field()->clear();
        f.field()->setText(QStringLiteral("needle 1"));
        // "needle 1" matches s1000 and s10000 to s19000, but only s1000 lies in the first part.
        QCOMPARE(f.shownIds(), QStringList{QStringLiteral("s1000")});
        // Ctrl+3 needs the third match in order s1000, s10000, s11000, so s11000 is put back.
        QTest::keyClick(&strip, Qt::Key_3, Qt::ControlModifier);
        QTRY_COMPARE(f.pasted, std::vector<QString>{QStringLiteral("s11000")});
    }
};

QTEST_MAIN(TestStripKeyboard)
#include "tst_stripkeyboard.moc"
