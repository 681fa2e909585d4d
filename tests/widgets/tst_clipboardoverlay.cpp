/*
 * Exercises the clipboard overlay end to end against a fake backing stack. The Fixture seeds text,
 * link, image and file items, boards and settings through the stack's repository and services. It
 * builds the overlay inside a host window and records each paste through a callback. Each test
 * slot makes its own Fixture, so the only state shared between tests is the English translation
 * installed once in initTestCase. Tests drive the overlay through its public handlers, simulated
 * mouse and key events and the accessibility interface, then check the shown ids, dialogs,
 * empty-state texts and repository state. Data-driven rows check the pure helpers directly:
 * context-menu dividers, empty-state text, line wrapping, badges and picture loading.
 */
#include "FakeOverlayStack.h"
#include "Screenshots.h"
#include "WaitFor.h"
#include "services/OverlayWindowService.h"
#include "ui/overlay/ClipboardCardDelegate.h"
#include "ui/overlay/ClipboardItemModel.h"
#include "ui/overlay/ClipboardItemStrip.h"
#include "ui/overlay/ClipboardOverlay.h"
#include "ui/overlay/ImagePreviewCache.h"
#include "ui/overlay/OverlayEmptyState.h"
#include "ui/platform/AppShell.h"
#include "ui/platform/PlatformContextMenu.h"
#include "ui/platform/PlatformSearchField.h"
#include "ui/widgets/AlertDialog.h"
#include "ui/widgets/AppShortcutHandler.h"
#include "ui/widgets/CategoryBar.h"
#include "ui/widgets/CategoryChip.h"
#include "ui/widgets/ColorPicker.h"
#include "utils/AppTranslations.h"

#include "models/ClipboardFileList.h"
#include "ui/overlay/FileCardPreviews.h"
#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Fixed reference instant handed to the fake stack. Item ages and relative times such as "1 minute
// ago" are measured from it, and the pause test expects a 15-minute pause to end exactly 15
// minutes after it. The dereference assumes the literal parses.
const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));

// Adds seeding helpers and a host window to the fake stack, whose members (settings, boards, repo,
// service, history, capture, clock, dir) the tests use directly.
struct Fixture : FakeOverlayStack {
    // `readHistory` false: the stored history is left unread, as at start before loading ends.
    explicit Fixture(bool readHistory = true)
        : FakeOverlayStack(kNow) {
        // Each stage is awaited before the next starts, so the service is initialized only after
        // settings, boards and (optionally) the repository have finished.
        testing::waitFor(settings.load());
        testing::waitFor(boards.initialize());
        // When skipped, the repository stays unloaded; the loading and storage-failure tests call
        // repo.initialize themselves later.
        if (readHistory)
            testing::waitFor(repo.initialize());
        testing::waitFor(service.initialize());
    }

    // Adds a text item. Ids run t1, t2, … in call order; `counter` is shared by every add helper,
    // so ids stay unique across item kinds.
    void addText(const QString& text, const QString& app = QStringLiteral("Notes")) {
        ClipboardItemFields f;
        f.id = QStringLiteral("t%1").arg(++counter);
        // Each text item is 90 s older per counter step: t1 is 90 s before kNow (shown as "1
        // minute ago"), t2 is 180 s before. The tests still expect the most recently added item
        // first, so strip order does not follow createdAt.
        f.createdAt = kNow.toLocal().addMicroseconds(-counter * 90'000'000LL);
        f.sourceApp = app;
        f.text = text;
        // Counts UTF-16 units, so "hello   world" gives "13 characters", the figure the accessible
        // name repeats.
        f.metadata = QStringLiteral("%1 characters").arg(text.size());
        testing::waitFor(repo.addFromLocalClipboard(ClipboardItem(std::move(f))));
    }
    // Adds a link item whose text is the URL itself; steps back one hour per counter value.
    void addLink(const QString& url) {
        ClipboardItemFields f;
        f.id = QStringLiteral("l%1").arg(++counter);
        f.type = ClipboardItemType::Link;
        f.createdAt = kNow.toLocal().addMicroseconds(-counter * 3'600'000'000LL);
        f.sourceApp = QStringLiteral("Firefox");
        f.url = url;
        f.text = url;
        // The metadata line is just the URL's host part.
        f.metadata = QUrl(url).host();
        testing::waitFor(repo.addFromLocalClipboard(ClipboardItem(std::move(f))));
    }
    // Adds an image item backed by a real PNG in the fixture's temporary folder; repeated calls
    // overwrite the same file.
    void addImage() {
        QDir().mkpath(dir.path() + QStringLiteral("/images"));
        const QString path = dir.path() + QStringLiteral("/images/i.png");
        QImage image(640, 480, QImage::Format_RGB32);
        // A gradient rather than a flat fill, with red following x and blue following y, so the
        // decoded preview visibly differs from a blank one.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                image.setPixel(x, y, qRgb(x * 255 / 640, 90, y * 255 / 480));
        image.save(path);
        ClipboardItemFields f;
        f.id = QStringLiteral("i%1").arg(++counter);
        f.type = ClipboardItemType::Image;
        // Image items step back one day per counter value.
        f.createdAt = kNow.toLocal().addMicroseconds(-counter * 86'400'000'000LL);
        f.sourceApp = QStringLiteral("GIMP");
        f.imageUrl = path;
        f.metadata = QStringLiteral("640 x 480");
        testing::waitFor(repo.addFromLocalClipboard(ClipboardItem(std::move(f))));
    }
    // Files copied here (`stored` in ClipboardFileList's form), or with `stored` empty, their
    // names from another device.
    void addFiles(const QString& text, const QString& stored) {
        // Items of files step back one minute per counter value.
        ClipboardItemFields f;
        f.id = QStringLiteral("f%1").arg(++counter);
        f.type = ClipboardItemType::Files;
        f.createdAt = kNow.toLocal().addMicroseconds(-counter * 60'000'000LL);
        f.sourceApp = QStringLiteral("Nautilus");
        f.text = text;
        // File count is newline count plus one, so "agenda.odt\nbudget.ods" gives "2 files".
        f.metadata = QStringLiteral("%1 files").arg(text.count(QLatin1Char('\n')) + 1);
        // With a stored list the item carries its own file list; otherwise it only gets an origin
        // device id, which FileCardPreviews reports as fromAnotherDevice.
        if (!stored.isEmpty())
            f.files = stored;
        else
            f.originDeviceId = QStringLiteral("laptop");
        testing::waitFor(repo.addFromLocalClipboard(ClipboardItem(std::move(f))));
    }
    // Builds the overlay as a child of `window`, sized to the panel height, and shows the window.
    // The paste callback records the pasted id and whether the service was still visible at that
    // moment, so tests can prove the paste happens before hiding.
    ClipboardOverlay& makeOverlay() {
        window.resize(1200, ClipboardOverlay::kPanelHeight);
        overlay = new ClipboardOverlay(
            service, repo, boards,
            [this](ClipboardItem item) -> QCoro::Task<> {
                pasted.push_back(item.id());
                // Sampled inside the callback, so it captures visibility during the paste, not
                // after it.
                visibleWhilePasting = service.isVisible().value();
                co_return;
            },
            clock, &capture, &window);
        // The overlay sits in no layout, so it is sized to the window by hand.
        overlay->resize(window.size());
        window.show();
        return *overlay;
    }
    // Reads the strip's model rather than the repository, so the result reflects the current
    // category and search filter.
    QStringList shownIds() const {
        QStringList ids;
        for (const auto& item : overlay->strip()->model()->items().toList())
            ids << item.id();
        return ids;
    }
    // Finds a visible AlertDialog among top-level widgets by object name. It returns null when
    // none is up, which lets QTRY_VERIFY poll until an asynchronous handler opens it.
    static AlertDialog* dialog(const QString& name) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<AlertDialog*>(w);
                d && d->isVisible() && d->objectName() == name)
                return d;
        }
        return nullptr;
    }
    // Clicks the dialog button whose accessible name matches, not its visible text.
    static void click(AlertDialog* d, const QString& button) {
        for (auto* b : d->findChildren<QPushButton*>()) {
            if (b->accessibleName() == button) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        // QFAIL records the failure and returns from this helper only; the calling test keeps
        // running.
        QFAIL(qPrintable(QStringLiteral("no button ") + button));
    }

    // Declared after the base, so it is destroyed before the base class. The overlay, a child of
    // this window, therefore goes away while the service, repository and boards it refers to still
    // exist.
    QWidget window;
    ClipboardOverlay* overlay = nullptr;
    std::vector<QString> pasted;
    // Set by the paste callback; stays false if no paste happened.
    bool visibleWhilePasting = false;
    // Next suffix for item ids and the multiplier for item ages.
    int counter = 0;
};

} // namespace

// QTest runs the private slots in declaration order; each name_data slot supplies the rows for the
// slot of the same name.
class TestClipboardOverlay final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The screens in English, with the English plural forms, as a user of an English locale sees
    // them.
    void initTestCase() {
        // Every label and message compared below is the English text, so this must run before any
        // widget is built.
        AppTranslations::install(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // A picture at an address is fetched (through the network module, loaded for it) and
    // decoded at the card's size; one that cannot be had is reported ready without a picture.
    void remotePictures_data() {
        // Two rows: a path the local server answers, and one it has no route for.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("found");
        QTest::newRow("served") << "/picture.png" << true;
        QTest::newRow("missing") << "/missing.png" << false;
    }
    void remotePictures() {
        QFETCH(QString, path);
        QFETCH(bool, found);
        // A 400 x 300 PNG encoded in memory, served as the response body.
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
        QHttpServer server;
        // Only this path is routed; a request for /missing.png gets the server's not-found reply.
        server.route(QStringLiteral("/picture.png"),
                     [png] { return QHttpServerResponse("image/png", png); });
        // Owned by the server and bound to loopback on a port the system picks; the port is read
        // back to build the address.
        auto* listener = new QTcpServer(&server);
        QVERIFY(listener->listen(QHostAddress::LocalHost));
        server.bind(listener);
        const quint16 port = listener->serverPort();

        // Previews are decoded at 100 x 75, a quarter of the 400 x 300 source, so the aspect ratio
        // is kept.
        ImagePreviewCache cache(QSize(100, 75));
        const QString source = QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
        QSignalSpy ready(&cache, &ImagePreviewCache::ready);
        // The first request only starts the load and returns a null image.
        QVERIFY(cache.preview(source).isNull()); // loading
        // `ready` fires exactly once whether the fetch succeeds or fails, so both rows wait on the
        // same count.
        QTRY_COMPARE(ready.count(), 1);
        const QImage shown = cache.preview(source);
        QCOMPARE(shown.isNull(), !found);
        if (found)
            QCOMPARE(shown.size(), QSize(100, 75));
    }

    // Checks which card counts as selected before, during and after an explicit selection.
    void shownSelection() {
        Fixture f;
        f.addText(QStringLiteral("one"));
        f.addText(QStringLiteral("two"));
        f.addText(QStringLiteral("three"));
        ClipboardOverlay& o = f.makeOverlay();
        // The most recently added item comes first.
        QCOMPARE(f.shownIds(), QStringList({"t3", "t2", "t1"}));
        // With nothing chosen, the shown selection falls back to the first card.
        QCOMPARE(o.shownSelection(), std::optional<QString>(QStringLiteral("t3")));
        // Emits the strip's signal as a click would; repo.items()[1] is t2.
        Q_EMIT o.strip()->itemSelected(f.repo.items()[1]);
        QCOMPARE(o.shownSelection(), std::optional<QString>(QStringLiteral("t2")));
        QVERIFY(o.strip()->model()->isSelected(1) && !o.strip()->model()->isSelected(0));
        // Deleting the selected item clears the explicit selection, and the shown selection falls
        // back to the first card, t3.
        testing::waitFor(o.onDeleteItem(f.repo.items()[1]));
        QVERIFY(!o.selectedItemId());
        QCOMPARE(o.shownSelection(), std::optional<QString>(QStringLiteral("t3")));
    }

    // Double-tap pastes the item while the overlay is still visible, then hides it.
    void doubleClickPastesThenHides() {
        Fixture f;
        f.addText(QStringLiteral("paste me"));
        ClipboardOverlay& o = f.makeOverlay();
        // Shows the overlay first, so visibility during the paste can be observed.
        testing::waitFor(f.service.show());
        testing::waitFor(o.onItemDoubleTap(f.repo.items()[0]));
        QCOMPARE(f.pasted, std::vector<QString>{QStringLiteral("t1")});
        QVERIFY(f.visibleWhilePasting);
        QVERIFY(!f.service.isVisible().value());
    }

    // Drives the strip with real mouse events: click selects, right click opens the card menu,
    // double click pastes.
    void pointerGestures() {
        Fixture f;
        f.addText(QStringLiteral("older"));
        f.addText(QStringLiteral("newer"));
        ClipboardOverlay& o = f.makeOverlay();
        testing::waitFor(f.service.show());
        QListView* view = o.strip()->view();
        // Polls because the list may only become visible once the show completes.
        QTRY_VERIFY(view->isVisible());
        // Row 1 is the older item, t1.
        const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(o.shownSelection(), std::optional<QString>(QStringLiteral("t1")));

        // Right click: the card's menu at the pointer; "Delete" closes it, then deletes.
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, second);
        QTRY_VERIFY(qobject_cast<PlatformContextMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<PlatformContextMenu*>(QApplication::activePopupWidget());
        // The menu's position must equal the click point mapped to global coordinates.
        QCOMPARE(menu->pos(), view->viewport()->mapToGlobal(second));
        QStringList labels;
        QWidget* deleteRow = nullptr;
        for (QWidget* row : menu->findChildren<QWidget*>(QStringLiteral("contextMenuRow"))) {
            labels << row->accessibleName();
            if (row->accessibleName() == QLatin1String("Delete"))
                deleteRow = row;
        }
        // A history card offers pinning; the board-only Unpin is absent.
        QCOMPARE(labels, QStringList({"Pin to board", "Preview", "Delete"}));
        // Exactly one divider, placed before the destructive Delete row, as in the "pin, delete"
        // row of contextMenus.
        QCOMPARE(menu->findChildren<QWidget*>(QStringLiteral("contextMenuDivider")).size(), 1);
        QTest::mouseClick(deleteRow, Qt::LeftButton);
        // Polls because the menu closes before the deletion completes.
        QTRY_COMPARE(f.shownIds(), QStringList({"t2"}));

        // Double click: written back, then hidden.
        const QPoint first = view->visualRect(view->model()->index(0, 0)).center();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, first);
        QTRY_COMPARE(f.pasted, std::vector<QString>{QStringLiteral("t2")});
        // Hiding follows the paste, so this is polled separately.
        QTRY_VERIFY(!f.service.isVisible().value());
    }

    // The strip's pause button: a menu of lengths while capturing; "Paused until …" in its place
    // while paused, which resumes when clicked; Ctrl+P pauses until resumed and resumes.
    void pauseFromTheStrip() {
        Fixture f;
        f.addText(QStringLiteral("older"));
        f.addText(QStringLiteral("newer"));
        ClipboardOverlay& o = f.makeOverlay();
        testing::waitFor(f.service.show());
        // Waits out the slide-in animation so the bar and its pause button are laid out.
        QTest::qWait(ClipboardOverlay::kSlideMs + 100);
        CategoryBar* bar = o.categoryBar();
        QToolButton* button = bar->pauseButton();
        QTRY_VERIFY(button->isVisible());
        QVERIFY(!bar->showsPaused());

        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<PlatformContextMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<PlatformContextMenu*>(QApplication::activePopupWidget());
        QStringList labels;
        QWidget* quarter = nullptr;
        for (QWidget* row : menu->findChildren<QWidget*>(QStringLiteral("contextMenuRow"))) {
            labels << row->accessibleName();
            if (row->accessibleName() == QLatin1String("Pause for 15 minutes"))
                quarter = row;
        }
        // Four pause lengths, in this order.
        QCOMPARE(labels, QStringList({"Pause for 15 minutes", "Pause for 1 hour",
                                      "Pause until tomorrow", "Pause until I resume"}));
        QTest::mouseClick(quarter, Qt::LeftButton);
        QTRY_VERIFY(f.capture.isPaused());
        // 15 min = 15 × 60 × 1,000,000 = 900,000,000 µs after kNow.
        QCOMPARE(f.capture.pausedUntil(),
                 std::optional<DateTime>(kNow.addMicroseconds(15 * 60 * 1'000'000LL)));
        QVERIFY(bar->showsPaused());
        // The button text combines the prefix with the capture service's own localized end-time
        // text.
        QCOMPARE(button->text(), QStringLiteral("Paused ") + f.capture.localizedPauseEndText());
        // Writes a picture of the paused state through the screenshot helper.
        saveScreenshot(f.window, QStringLiteral("overlay-paused.png"));

        // While paused, a click on the same button resumes directly, with no menu.
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!f.capture.isPaused());
        QVERIFY(!bar->showsPaused());
        // When not paused the button shows no text.
        QVERIFY(button->text().isEmpty());

        // The shortcut pauses with no end time, so pausedUntil is empty and the button shows the
        // open-ended wording.
        QTest::keyClick(o.strip(), Qt::Key_P, Qt::ControlModifier);
        // Checked without polling: the shortcut takes effect before keyClick returns.
        QVERIFY(f.capture.isPaused());
        QVERIFY(!f.capture.pausedUntil());
        QCOMPARE(button->text(), QStringLiteral("Paused until you resume"));
        QTest::keyClick(o.strip(), Qt::Key_P, Qt::ControlModifier);
        QVERIFY(!f.capture.isPaused());
        // The strip and its search were left as they were.
        QCOMPARE(f.shownIds().size(), 2);
        QVERIFY(!f.service.isSearchActive().value());
    }

    // With no boards, pinning first asks for a new board; cancelling leaves everything unchanged.
    void pinWithoutBoardsCreatesOne() {
        Fixture f;
        f.addText(QStringLiteral("keep"));
        ClipboardOverlay& o = f.makeOverlay();
        // Cancelled: nothing pinned, no board.
        auto cancelled = o.onPinItem(f.repo.items()[0]);
        QTRY_VERIFY(Fixture::dialog(QStringLiteral("boardDialog")));
        Fixture::click(Fixture::dialog(QStringLiteral("boardDialog")), QStringLiteral("Cancel"));
        testing::waitFor(std::move(cancelled));
        QVERIFY(f.boards.boards().isEmpty());
        QVERIFY(!f.repo.items()[0].boardId());

        auto pinned = o.onPinItem(f.repo.items()[0]);
        QTRY_VERIFY(Fixture::dialog(QStringLiteral("boardDialog")));
        AlertDialog* d = Fixture::dialog(QStringLiteral("boardDialog"));
        // Surrounding spaces are trimmed from the name, so the board is labelled "Work".
        d->findChild<QLineEdit*>(QStringLiteral("boardName"))->setText(QStringLiteral("  Work  "));
        Fixture::click(d, QStringLiteral("Create"));
        testing::waitFor(std::move(pinned));
        QCOMPARE(f.boards.boards().size(), 1);
        const ClipboardBoard board = f.boards.boards()[0];
        QCOMPARE(board.label(), QStringLiteral("Work"));
        // A new board gets the first palette colour unless another swatch is picked.
        QCOMPARE(board.color(), kBoardPalette[0]);
        // After pinning, the overlay switches to the new board, where t1 is shown.
        QCOMPARE(o.selectedCategoryId(), board.id());
        QCOMPARE(f.repo.items()[0].boardId(), std::optional<QString>(board.id()));
        QCOMPARE(f.shownIds(), QStringList({"t1"}));
    }

    // With boards present, pinning opens a picker listing them; a choice pins the item to that
    // board.
    void pinFromHistoryAsksForTheBoard() {
        Fixture f;
        f.addText(QStringLiteral("a"));
        auto work =
            testing::waitFor(f.boards.createBoard(QStringLiteral("Work"), kBoardPalette[1]));
        auto home =
            testing::waitFor(f.boards.createBoard(QStringLiteral("Home"), kBoardPalette[2]));
        ClipboardOverlay& o = f.makeOverlay();
        auto cancelled = o.onPinItem(f.repo.items()[0]);
        QTRY_VERIFY(Fixture::dialog(QStringLiteral("pinBoardPicker")));
        AlertDialog* picker = Fixture::dialog(QStringLiteral("pinBoardPicker"));
        QStringList offered;
        for (auto* b : picker->findChildren<QPushButton*>(QStringLiteral("boardChoice")))
            offered << b->text();
        // Boards are offered in creation order.
        QCOMPARE(offered, QStringList({"Work", "Home"}));
        Fixture::click(picker, QStringLiteral("Cancel"));
        testing::waitFor(std::move(cancelled));
        QVERIFY(!f.repo.items()[0].boardId());

        auto chosen = o.onPinItem(f.repo.items()[0]);
        QTRY_VERIFY(Fixture::dialog(QStringLiteral("pinBoardPicker")));
        Fixture::click(Fixture::dialog(QStringLiteral("pinBoardPicker")), QStringLiteral("Home"));
        testing::waitFor(std::move(chosen));
        QCOMPARE(f.repo.items()[0].boardId(), std::optional<QString>(home.id()));
        // A pinned item leaves the history view, which then shows the ordinary empty-history text.
        QVERIFY(f.shownIds().isEmpty());
        QCOMPARE(o.strip()->emptyState()->text(), QStringLiteral("Copy something to get started"));
        // From the board itself, pinning needs no picker; unpinning brings it back.
        o.selectCategory(home.id());
        QCOMPARE(f.shownIds(), QStringList({"t1"}));
        testing::waitFor(o.onUnpinItem(f.repo.items()[0]));
        QVERIFY(f.shownIds().isEmpty());
        QCOMPARE(o.strip()->emptyState()->text(), QStringLiteral("No pinned clips in this board"));
        // The "Work" board exists only so the picker has more than one choice.
        Q_UNUSED(work);
    }

    // The board picker from the keyboard alone: it opens on the first board, the arrows move
    // between the boards (Up, Down), Enter or Space chooses the focused one, Tab goes on to Cancel.
    void pinBoardPickerFromTheKeyboard_data() {
        // Each row lists the keys pressed in turn and the board label expected; an empty label
        // means the item stays unpinned.
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("board");
        QTest::newRow("Enter on the first") << QList<int>{Qt::Key_Return} << "Work";
        QTest::newRow("Down, Enter") << QList<int>{Qt::Key_Down, Qt::Key_Return} << "Home";
        QTest::newRow("Down twice, Up, Space")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Space} << "Home";
        // Key_Enter (keypad) chooses just as Key_Return does.
        QTest::newRow("Down to the last, Enter")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter} << "Later";
        QTest::newRow("Tab past the boards, Space on Cancel")
            << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space} << "";
        QTest::newRow("Escape") << QList<int>{Qt::Key_Escape} << "";
    }
    // Keyboard-only walk through the picker with three boards.
    void pinBoardPickerFromTheKeyboard() {
        QFETCH(QList<int>, keys);
        QFETCH(QString, board);
        Fixture f;
        f.addText(QStringLiteral("a"));
        QHash<QString, QString> ids;
        // All three boards share one colour; the map turns each label into the id created for it.
        for (const char* label : {"Work", "Home", "Later"}) {
            const auto made = testing::waitFor(
                f.boards.createBoard(QString::fromLatin1(label), kBoardPalette[1]));
            ids.insert(made.label(), made.id());
        }
        ClipboardOverlay& o = f.makeOverlay();
        auto pinned = o.onPinItem(f.repo.items()[0]);
        QTRY_VERIFY(Fixture::dialog(QStringLiteral("pinBoardPicker")));
        AlertDialog* picker = Fixture::dialog(QStringLiteral("pinBoardPicker"));
        // Polls because focus reaches the first board only after the dialog is shown.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName()
                                                 : QString(),
                     QStringLiteral("Work"));
        for (const int key : keys) {
            // Each key goes to whatever has focus at that step, and that widget must still be
            // inside the picker.
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused && picker->isAncestorOf(focused));
            QTest::keyClick(focused, Qt::Key(key));
        }
        testing::waitFor(std::move(pinned));
        QCOMPARE(f.repo.items()[0].boardId(),
                 board.isEmpty() ? std::optional<QString>() : std::optional(ids.value(board)));
    }

    // Deleting the board currently viewed asks for confirmation, unpins its clips and returns to
    // history.
    void deletingTheSelectedBoard() {
        Fixture f;
        f.addText(QStringLiteral("a"));
        auto work =
            testing::waitFor(f.boards.createBoard(QStringLiteral("Work"), kBoardPalette[1]));
        testing::waitFor(f.repo.pinItem(QStringLiteral("t1"), work.id()));
        ClipboardOverlay& o = f.makeOverlay();
        o.selectCategory(work.id());
        auto removing = o.onDeleteBoard(work.toCategory());
        QTRY_VERIFY(Fixture::dialog(QStringLiteral("deleteBoardDialog")));
        AlertDialog* d = Fixture::dialog(QStringLiteral("deleteBoardDialog"));
        QCOMPARE(d->findChild<QLabel*>(QStringLiteral("message"))->text(),
                 QStringLiteral("Delete “Work” and move its clips back to history?"));
        Fixture::click(d, QStringLiteral("Delete"));
        testing::waitFor(std::move(removing));
        QVERIFY(f.boards.boards().isEmpty());
        // The selection falls back to the history category, whose id is "history".
        QCOMPARE(o.selectedCategoryId(), QStringLiteral("history"));
        // The formerly pinned clip is back in history with no board id.
        QCOMPARE(f.shownIds(), QStringList({"t1"}));
        QVERIFY(!f.repo.items()[0].boardId());
    }

    // Checks the board dialog's validation, Return to submit, and editing prefilled from the
    // board.
    void boardDialogValidation() {
        Fixture f;
        ClipboardOverlay& o = f.makeOverlay();
        auto adding = o.onAddBoard();
        QTRY_VERIFY(Fixture::dialog(QStringLiteral("boardDialog")));
        AlertDialog* d = Fixture::dialog(QStringLiteral("boardDialog"));
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("boardName"));
        auto* picker = d->findChild<ColorPicker*>();
        QVERIFY(name->text().isEmpty());
        // The first palette swatch starts ringed.
        QCOMPARE(picker->ringedIndex(), 0);
        name->setText(QStringLiteral("   "));
        // A name of spaces only is rejected; the dialog stays open.
        Fixture::click(d, QStringLiteral("Create"));
        QVERIFY(d->isVisible());
        name->setText(QStringLiteral("Ideas"));
        picker->setSelected(kBoardPalette[5]);
        // Return in the name field submits as Create does, taking the colour picked just before.
        QTest::keyClick(name, Qt::Key_Return);
        testing::waitFor(std::move(adding));
        QCOMPARE(f.boards.boards()[0].color(), kBoardPalette[5]);

        // Editing starts from the board; a colour outside the palette rings nothing and stays.
        testing::waitFor(
            f.boards.updateBoard(f.boards.boards()[0].id(), QStringLiteral("Ideas"), 0xFF123456u));
        auto editing = o.onEditBoard(f.boards.boards()[0].toCategory());
        QTRY_VERIFY(Fixture::dialog(QStringLiteral("boardDialog")));
        d = Fixture::dialog(QStringLiteral("boardDialog"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Edit Board"));
        QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("boardName"))->text(),
                 QStringLiteral("Ideas"));
        // -1 means no swatch is ringed.
        QCOMPARE(d->findChild<ColorPicker*>()->ringedIndex(), -1);
        d->findChild<QLineEdit*>(QStringLiteral("boardName"))->setText(QStringLiteral("Later"));
        Fixture::click(d, QStringLiteral("Save"));
        testing::waitFor(std::move(editing));
        QCOMPARE(f.boards.boards()[0].label(), QStringLiteral("Later"));
        // The colour was never touched in the dialog, so the off-palette value survives the save.
        QCOMPARE(f.boards.boards()[0].color(), 0xFF123456u);
    }

    void contextMenus_data() {
        // Each row gives the destructive flag of every menu row and the expected "divider before"
        // flag for each.
        QTest::addColumn<QList<bool>>("destructive");
        QTest::addColumn<QList<bool>>("dividers");
        QTest::newRow("pin, delete") << QList<bool>{false, true} << QList<bool>{false, true};
        QTest::newRow("pin, unpin, delete")
            << QList<bool>{false, false, true} << QList<bool>{false, false, true};
        // A lone destructive row gets no divider, and in the last row only the first of two
        // adjacent destructive rows gets one.
        QTest::newRow("only delete") << QList<bool>{true} << QList<bool>{false};
        QTest::newRow("two destructive")
            << QList<bool>{false, true, true} << QList<bool>{false, true, false};
    }
    void contextMenus() {
        QFETCH(QList<bool>, destructive);
        QFETCH(QList<bool>, dividers);
        QList<PlatformContextMenuItem> items;
        for (bool d : destructive)
            items.append({QStringLiteral("row"), [] {}, d, IconKind::Pin});
        const std::vector<bool> got = PlatformContextMenu::dividersBefore(items);
        QCOMPARE(QList<bool>(got.begin(), got.end()), dividers);
    }

    // Card menus depend on the current category; chips mark the selected category; long press
    // opens a menu only on board chips.
    void cardMenusAndChips() {
        Fixture f;
        f.addText(QStringLiteral("a"));
        f.addText(QStringLiteral("b"));
        auto work =
            testing::waitFor(f.boards.createBoard(QStringLiteral("Work"), kBoardPalette[1]));
        testing::waitFor(f.repo.pinItem(QStringLiteral("t1"), work.id()));
        ClipboardOverlay& o = f.makeOverlay();
        // A history card offers pinning.
        QCOMPARE(o.strip()->menuLabelsFor(f.repo.itemById(QStringLiteral("t2")).value()),
                 QStringList({"Pin to board", "Preview", "Delete"}));
        o.selectCategory(work.id());
        // The same item viewed from its board offers Unpin instead.
        QCOMPARE(o.strip()->menuLabelsFor(f.repo.itemById(QStringLiteral("t1")).value()),
                 QStringList({"Unpin", "Preview", "Delete"}));
        const QList<CategoryChip*> chips = o.categoryBar()->chips();
        // One chip for history plus one per board.
        QCOMPARE(chips.size(), 2);
        QVERIFY(chips[0]->category().isHistory && !chips[0]->isSelected());
        QVERIFY(chips[1]->isSelected());
        // A long press opens the board menu on a board chip only.
        int menus = 0;
        for (CategoryChip* chip : chips)
            connect(chip, &CategoryChip::menuRequested, this, [&menus] { ++menus; });
        QTest::mousePress(chips[0], Qt::LeftButton);
        // Holds the press past the long-press threshold before releasing.
        QTest::qWait(CategoryChip::kLongPressMs + 100);
        QTest::mouseRelease(chips[0], Qt::LeftButton);
        // The history chip never requests a menu.
        QCOMPARE(menus, 0);
        QTest::mousePress(chips[1], Qt::LeftButton);
        QTest::qWait(CategoryChip::kLongPressMs + 100);
        QTest::mouseRelease(chips[1], Qt::LeftButton);
        QCOMPARE(menus, 1);
        // Closes the board menu the long press opened, so no popup remains after the test.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    // "…" opens the settings, which replace the overlay: the overlay (and the button) must
    // outlive the click that asked for it (the sanitizer lane sees a use after free otherwise).
    void moreOpensSettingsFromItsOwnClick() {
        Fixture f;
        f.addText(QStringLiteral("a"));
        // The shell builds its own overlay; the paste callback does nothing here.
        AppShell shell(
            f.service, f.repo, f.boards, [](ClipboardItem) -> QCoro::Task<> { co_return; }, f.clock,
            nullptr);
        shell.resize(1200, ClipboardOverlay::kPanelHeight);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        auto* overlay = shell.findChild<ClipboardOverlay*>();
        QVERIFY(overlay);
        // The QPointer becomes null once the overlay is deleted, letting the test wait for that.
        QPointer<ClipboardOverlay> watched(overlay);
        QToolButton* more = nullptr;
        for (auto* button : overlay->findChildren<QToolButton*>()) {
            if (button->accessibleName() == QLatin1String("More"))
                more = button;
        }
        QVERIFY(more);
        QTest::mouseClick(more, Qt::LeftButton);
        // Settings open before the click returns.
        QVERIFY(f.service.isSettingsOpen().value());
        // The overlay is deleted only after the click has been handled, so the test polls for it.
        QTRY_VERIFY(!watched);
        testing::waitFor(f.service.closeSettings());
        // Closing the settings builds a fresh overlay in the shell.
        QVERIFY(shell.findChild<ClipboardOverlay*>());
    }

    void wheelScrollsOverflowingChips() {
        Fixture f;
        // Twenty boards make the chip row wider than 600 px, so the chip area must scroll.
        for (int i = 0; i < 20; ++i)
            testing::waitFor(
                f.boards.createBoard(QStringLiteral("Board %1").arg(i), kBoardPalette[1]));
        ClipboardOverlay& o = f.makeOverlay();
        o.resize(600, 300);
        o.show();
        QVERIFY(QTest::qWaitForWindowExposed(&o));
        auto* area = o.categoryBar()->findChild<QScrollArea*>(QStringLiteral("chipArea"));
        // Precondition: the chips overflow and there is horizontal room to scroll.
        QVERIFY(area && area->horizontalScrollBar()->maximum() > 0);
        CategoryChip* chip = o.categoryBar()->chips().at(1);
        // A plain mouse wheel turned down (towards the user) over a chip: the chip leaves it,
        // and a real (spontaneous) event travels up to the scroll area's viewport.
        QWheelEvent wheel(QPointF(5, 5), chip->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chip, &wheel);
        // The chip leaves the event unaccepted, so it would travel on to its parents.
        QVERIFY(!wheel.isAccepted());
        // Sends it on to the viewport as the propagation would; a vertical wheel moves the chips
        // horizontally.
        QApplication::sendEvent(area->viewport(), &wheel);
        QVERIFY(area->horizontalScrollBar()->value() > 0);
    }

    // The window is built while the stored history is still being read: until then the strip
    // must not call the history empty, and the entries appear once they are in.
    void historyStillLoading() {
        Fixture f(false);
        // One stored entry, written before the repository is read.
        f.history.seed({QStringLiteral("{\"id\":\"s1\",\"type\":\"text\",\"createdAt\":"
                                       "\"2024-06-01T11:00:00.000Z\",\"text\":\"stored\"}")});
        ClipboardOverlay& o = f.makeOverlay();
        // Nothing is listed yet, and the strip says it is loading rather than empty.
        QVERIFY(f.shownIds().isEmpty());
        QCOMPARE(o.strip()->emptyState()->text(),
                 QStringLiteral("Loading your clipboard history\u2026"));
        // Loading the repository fills the already open strip without rebuilding it.
        testing::waitFor(f.repo.initialize());
        QCOMPARE(f.shownIds(), QStringList({"s1"}));
        testing::waitFor(o.onDeleteItem(f.repo.items()[0]));
        // Once loaded, an emptied history shows the ordinary empty text.
        QCOMPARE(o.strip()->emptyState()->text(), QStringLiteral("Copy something to get started"));
    }

    // A history that cannot be saved says so where the strip would call it empty, and the
    // strip goes back to its usual text once the store works again.
    void historyThatCannotBeSaved() {
        Fixture f(false);
        // Makes every read of the stored history fail.
        f.history.failReads = true;
        // Declares the warning as expected, so it is not reported as stray output; if it is never
        // printed the test fails.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("Stored history could not be read")));
        testing::waitFor(f.repo.initialize());
        ClipboardOverlay& o = f.makeOverlay();
        // Only the start is compared; on failure the actual text is printed.
        QVERIFY2(o.strip()->emptyState()->text().startsWith(
                     QStringLiteral("Your clipboard history cannot be saved right now (read "
                                    "failed)")),
                 qPrintable(o.strip()->emptyState()->text()));
        f.history.failReads = false;
        // With reads working again, retrying storage restores the normal empty text.
        testing::waitFor(f.repo.retryStorage());
        QCOMPARE(o.strip()->emptyState()->text(), QStringLiteral("Copy something to get started"));
    }

    // An active search wins over the history/board distinction.
    void emptyStates_data() {
        QTest::addColumn<bool>("isHistory");
        QTest::addColumn<bool>("isSearching");
        QTest::addColumn<QString>("text");
        QTest::newRow("history") << true << false << "Copy something to get started";
        QTest::newRow("board") << false << false << "No pinned clips in this board";
        QTest::newRow("search in history") << true << true << "No clips match your search";
        QTest::newRow("search in board") << false << true << "No clips match your search";
    }
    void emptyStates() {
        QFETCH(bool, isHistory);
        QFETCH(bool, isSearching);
        QFETCH(QString, text);
        // Pure function of the two flags.
        QCOMPARE(OverlayEmptyState::textFor(isHistory, isSearching), text);
    }

    // Lines wrap at a width of 1000 with at most 5 lines.
    void wrappedLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("code keeps lines and indentation")
            << "int main() {\n    return 0;\n}"
            << QStringList{"int main() {", "    return 0;", "}"};
        // A tab expands to four spaces; an empty line is kept.
        QTest::newRow("tab and blank line") << "a\n\n\tb" << QStringList{"a", "", "    b"};
        QTest::newRow("CRLF") << "one\r\ntwo" << QStringList{"one", "two"};
        // Six lines exceed the limit of five: the fifth gains " …" and the sixth is dropped.
        QTest::newRow("more lines than shown")
            << "1\n2\n3\n4\n5\n6" << QStringList{"1", "2", "3", "4", QStringLiteral("5 \u2026")};
        // A trailing line break adds no empty last line.
        QTest::newRow("trailing break") << "done\n" << QStringList{"done"};
    }
    void wrappedLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(ClipboardCardDelegate::wrappedLines(text, QFont(), 1000, 5), lines);
    }

    // The badge is the first user-perceived character of the source name, uppercased.
    void badge_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("badge");
        QTest::newRow("plain") << "notes"
                               << "N";
        // An empty source gives "?".
        QTest::newRow("empty") << ""
                               << "?";
        // A combining accent stays with its base letter.
        QTest::newRow("combining accent")
            << QString::fromUtf8("e\u0301clair") << QString::fromUtf8("E\u0301");
        QTest::newRow("emoji") << QString::fromUtf8("\U0001F600 App")
                               << QString::fromUtf8("\U0001F600");
        // A flag's two regional indicators are kept together as one character.
        QTest::newRow("flag") << QString::fromUtf8("\U0001F1E9\U0001F1EA Bank")
                              << QString::fromUtf8("\U0001F1E9\U0001F1EA");
    }
    void badge() {
        QFETCH(QString, source);
        QFETCH(QString, badge);
        QCOMPARE(ClipboardCardDelegate::badgeText(source), badge);
    }

    // Typing on the overlay opens the search with that letter; Escape closes the search first and
    // then hides the overlay.
    void typeToSearchFillsTheField() {
        Fixture f;
        f.addText(QStringLiteral("alpha"));
        f.addText(QStringLiteral("beta"));
        ClipboardOverlay& o = f.makeOverlay();
        // The handler routes the typed key into the search field.
        AppShortcutHandler handler(f.window, f.service, f.settings);
        testing::waitFor(f.service.show());
        o.setFocus();
        QTest::keyClick(&o, 'b');
        PlatformSearchField* field = o.categoryBar()->searchField();
        QVERIFY(o.categoryBar()->isSearchActive());
        QCOMPARE(field->text(), QStringLiteral("b"));
        // The cursor sits after the typed letter, so further typing appends.
        QCOMPARE(field->cursorPosition(), 1);
        QTRY_VERIFY(field->hasFocus());
        // "b" matches only "beta" (t2).
        QCOMPARE(f.shownIds(), QStringList({"t2"}));
        QTest::keyClicks(field, "z");
        // "bz" matches nothing, so the strip shows the search empty state.
        QVERIFY(f.shownIds().isEmpty());
        QCOMPARE(o.strip()->emptyState()->text(), QStringLiteral("No clips match your search"));
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!o.categoryBar()->isSearchActive());
        QVERIFY(field->text().isEmpty());
        // Clearing the search restores both cards in their original order.
        QCOMPARE(f.shownIds(), QStringList({"t2", "t1"}));
        // A second Escape, now on the overlay, hides it.
        QTest::keyClick(&o, Qt::Key_Escape);
        QVERIFY(!f.service.isVisible().value());
    }

    void accessibleCards() {
        Fixture f;
        f.addText(QStringLiteral("hello   world"));
        ClipboardOverlay& o = f.makeOverlay();
        const QModelIndex index = o.strip()->model()->index(0);
        QCOMPARE(index.data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Text, 13 characters: hello world"));
        QCOMPARE(index.data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("From Notes, 1 minute ago"));
        // As assistive tools see it: a list of the cards; a pinned one says so and offers Unpin.
        auto board = testing::waitFor(f.boards.createBoard(QStringLiteral("Work"), 0xFF3B82F6u));
        testing::waitFor(f.repo.pinItem(f.repo.items()[0].id(), board.id()));
        o.selectCategory(board.id());
        // The strip presents itself as a list whose children are the cards.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(o.strip());
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 1);
        QAccessibleInterface* card = list->child(0);
        QCOMPARE(card->role(), QAccessible::ListItem);
        QCOMPARE(list->indexOfChild(card), 0);
        QCOMPARE(card->text(QAccessible::Name), QStringLiteral("Text, 13 characters: hello world"));
        QCOMPARE(card->text(QAccessible::Description),
                 QStringLiteral("From Notes, 1 minute ago, pinned"));
        // Pinned cards offer Unpin among their actions, in this order.
        QCOMPARE(card->actionInterface()->actionNames(),
                 QStringList({"Put back", "Unpin", "Preview", "Delete"}));
        // Triggering the action through accessibility unpins the item, so the board view empties.
        card->actionInterface()->doAction(QStringLiteral("Unpin"));
        QTRY_VERIFY(!f.repo.items()[0].boardId());
        QCOMPARE(list->childCount(), 0);
        // The empty list describes itself with the empty-state text.
        QCOMPARE(list->text(QAccessible::Description),
                 QStringLiteral("No pinned clips in this board"));
        QCOMPARE(o.categoryBar()->chips()[0]->accessibleName(),
                 QStringLiteral("Clipboard History"));
        // A selected chip appends ", selected" to its name.
        QCOMPARE(o.categoryBar()->chips()[1]->accessibleName(), QStringLiteral("Work, selected"));
    }

    // A card of files lists their names with the count, marks those no longer there, and
    // says when they were cut or came from another device; a search finds them by name.
    void fileCards() {
        Fixture f;
        // Only this file is created on disk; the others are left absent.
        const QString here = f.dir.filePath(QStringLiteral("caf\u00e9 menu.pdf"));
        QFile file(here);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString gone = f.dir.filePath(QStringLiteral("old notes.txt"));
        QStringList uris;
        QStringList paths{here, gone};
        for (int i = 0; i < 4; ++i)
            paths << f.dir.filePath(QStringLiteral("scan-%1.png").arg(i));
        for (const QString& path : paths)
            uris << QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
        f.addFiles(QStringLiteral("agenda.odt\nbudget.ods"), QString());
        // Added last, so it is items[0]; the true flag marks it as cut, as local.cut confirms.
        f.addFiles(paths.join(QLatin1Char('\n')), ClipboardFileList(uris, true).toStored());
        const QList<ClipboardItem> items = f.repo.items();
        const FileCardPreview local = FileCardPreviews::build(items[0]);
        QCOMPARE(local.count, 6);
        // Six files, but only kShown rows are built.
        QCOMPARE(local.rows.size(), FileCardPreviews::kShown);
        QCOMPARE(local.rows[0].name, QStringLiteral("caf\u00e9 menu.pdf"));
        QCOMPARE(local.rows[0].missing, false);
        QCOMPARE(local.rows[1].name, QStringLiteral("old notes.txt"));
        QCOMPARE(local.rows[1].missing, true);
        // The old notes and four scans do not exist: 5 missing.
        QCOMPARE(local.missing, 5);
        QVERIFY(local.cut);
        QVERIFY(!local.fromAnotherDevice);
        const FileCardPreview remote = FileCardPreviews::build(items[1]);
        // The remote item's two names come from its text.
        QCOMPARE(remote.count, 2);
        QCOMPARE(remote.rows[1].name, QStringLiteral("budget.ods"));
        QVERIFY(remote.fromAnotherDevice);
        QCOMPARE(remote.missing, 0);
        // The accessible name lists the first three names, then an ellipsis.
        QCOMPARE(ClipboardItemModel::accessibleName(items[0]),
                 QStringLiteral("Files, 6 files: caf\u00e9 menu.pdf, old notes.txt, scan-0.png, "
                                "\u2026"));

        ClipboardOverlay& o = f.makeOverlay();
        AppShortcutHandler handler(f.window, f.service, f.settings);
        testing::waitFor(f.service.show());
        PlatformSearchField* field = o.categoryBar()->searchField();
        // Starts the search with "m", as typing would; the clicks that follow extend it to
        // "menu.pdf".
        f.service.beginTypeToSearch(QStringLiteral("m"));
        QTest::keyClicks(field, "enu.pdf");
        QTRY_COMPARE(f.shownIds(), QStringList{items[0].id()});
        // Search matches file names: only the remote item holds "budget".
        QVERIFY(items[1].matchesSearch(u"budget"));
        QVERIFY(!items[0].matchesSearch(u"budget"));
        QTest::keyClick(field, Qt::Key_Escape);
        QTRY_COMPARE(f.shownIds().size(), 2);
        // A screenshot is written only when the folder variable is set.
        const QString folder = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        // Waits out the slide-in so the grab shows the finished panel.
        QTest::qWait(ClipboardOverlay::kSlideMs + 100);
        QDir().mkpath(folder);
        QVERIFY(f.window.grab().save(folder + QStringLiteral("/overlay-files.png")));
    }

    // Pictures for people to look at: the overlay with a seeded history, and with the search
    // open. Written when QUILLET_SCREENSHOT_DIR names a folder.
    void screenshots() {
        // Skipped rather than failed when no folder is given.
        const QString folder = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("QUILLET_SCREENSHOT_DIR not set");
        Fixture f;
        // Seeds one item of each kind plus two boards, so every card style appears.
        f.addImage();
        f.addLink(QStringLiteral("https://www.debian.org/releases/bookworm/"));
        f.addText(QStringLiteral(
                      "Meeting notes: ship the overlay on Friday, then look at the sync stack."),
                  QStringLiteral("Obsidian"));
        f.addText(QStringLiteral("git commit -m \"Overlay: cards, boards and search\""),
                  QStringLiteral("Terminal"));
        testing::waitFor(f.boards.createBoard(QStringLiteral("Work"), kBoardPalette[5]));
        testing::waitFor(f.boards.createBoard(QStringLiteral("Recipes"), kBoardPalette[3]));
        ClipboardOverlay& o = f.makeOverlay();
        // A desktop-like backdrop behind the translucent panel.
        QPalette backdrop = f.window.palette();
        backdrop.setColor(QPalette::Window, QColor(0x5B, 0x6E, 0x8C));
        f.window.setPalette(backdrop);
        f.window.setAutoFillBackground(true);
        testing::waitFor(f.service.show());
        QTest::qWait(ClipboardOverlay::kSlideMs + 200);
        QDir().mkpath(folder);
        // Waits until the image preview has been decoded into the cache, so the image card shows
        // its picture.
        QTRY_VERIFY(o.strip()->previews()->cachedBytes() > 0);
        QTest::qWait(50);
        QVERIFY(f.window.grab().save(folder + QStringLiteral("/overlay-strip.png")));
        // Opens the search with "o" for the second picture.
        f.service.beginTypeToSearch(QStringLiteral("o"));
        QTest::qWait(50);
        QVERIFY(f.window.grab().save(folder + QStringLiteral("/overlay-search.png")));
    }
};

// Creates the application object and runs every slot; the moc include supplies the Q_OBJECT code
// for a class declared in this file.
QTEST_MAIN(TestClipboardOverlay)
#include "tst_clipboardoverlay.moc"
