// The large view of a card: opened with Space or from the card's menu and actions, following
// the selection, closed by Space or Escape before the strip is; Space typed in the search; a
// long text; pictures at their size or fitted.
#include "FakeOverlayStack.h"
#include "WaitFor.h"
#include "services/OverlayWindowService.h"
#include "ui/overlay/ClipboardItemModel.h"
#include "ui/overlay/ClipboardItemStrip.h"
#include "ui/overlay/ClipboardOverlay.h"
#include "ui/overlay/ClipboardPreview.h"
#include "ui/platform/PlatformContextMenu.h"
#include "ui/platform/PlatformSearchField.h"
#include "ui/widgets/AppShortcutHandler.h"
#include "ui/widgets/CategoryBar.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

using namespace quillet;
using namespace quillet::testing;

namespace {

const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));

// The history, newest first: "hello world" (t5), a formatted text (t4), a link (l3), a picture
// of 160 × 120 (i2) and one of 3000 × 2000 (i1); an empty board "Empty". The strip's window
// lies along the bottom of the screen.
struct Fixture : FakeOverlayStack {
    Fixture()
        : FakeOverlayStack(kNow) {
        testing::waitFor(settings.load());
        testing::waitFor(boards.initialize());
        testing::waitFor(repo.initialize());
        testing::waitFor(service.initialize());
        addImage(QSize(3000, 2000));
        addImage(QSize(160, 120));
        ClipboardItemFields link = fields(ClipboardItemType::Link);
        link.url = QStringLiteral("https://www.debian.org/releases/trixie/");
        link.text = link.url;
        link.metadata = QStringLiteral("www.debian.org");
        add(std::move(link));
        addText(QStringLiteral("bold words"), QStringLiteral("<b>bold</b> words"));
        addText(QStringLiteral("hello world"));
        empty = testing::waitFor(boards.createBoard(QStringLiteral("Empty"), 0xFF3B82F6u));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        window.setGeometry(screen.left(), screen.bottom() - ClipboardOverlay::kPanelHeight,
                           std::min(1200, screen.width()), ClipboardOverlay::kPanelHeight);
        overlay = new ClipboardOverlay(
            service, repo, boards, [](ClipboardItem) -> QCoro::Task<> { co_return; }, clock,
            nullptr, &window);
        overlay->resize(window.size());
        window.show();
        testing::waitFor(service.show());
    }

    ClipboardItemFields fields(ClipboardItemType type) {
        ClipboardItemFields f;
        f.type = type;
        f.id = QStringLiteral("%1%2")
                   .arg(type == ClipboardItemType::Text   ? 't'
                        : type == ClipboardItemType::Link ? 'l'
                                                          : 'i')
                   .arg(++counter);
        f.createdAt = kNow.toLocal().addMicroseconds(-(10 - counter) * 60'000'000LL);
        f.sourceApp = QStringLiteral("Editor");
        return f;
    }
    void add(ClipboardItemFields f) {
        testing::waitFor(repo.addFromLocalClipboard(ClipboardItem(std::move(f))));
    }
    void addText(const QString& text, std::optional<QString> html = std::nullopt) {
        ClipboardItemFields f = fields(ClipboardItemType::Text);
        f.text = text;
        f.html = std::move(html);
        f.metadata = QStringLiteral("%1 characters").arg(text.size());
        add(std::move(f));
    }
    void addImage(QSize size) {
        QDir().mkpath(dir.path() + QStringLiteral("/images"));
        ClipboardItemFields f = fields(ClipboardItemType::Image);
        const QString path = dir.path() + QStringLiteral("/images/%1.png").arg(f.id);
        QImage image(size, QImage::Format_RGB32);
        image.fill(qRgb(40, 120, 200));
        QVERIFY(image.save(path));
        f.imageUrl = path;
        f.metadata = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
        add(std::move(f));
    }

    ClipboardPreview& preview() const { return *overlay->preview(); }
    PlatformSearchField* field() const { return overlay->categoryBar()->searchField(); }
    bool previewShown() { return service.isPreviewOpen().value() && preview().isVisible(); }
    static void press(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }

    QWidget window;
    ClipboardOverlay* overlay = nullptr;
    ClipboardBoard empty;
    int counter = 0;
};

} // namespace

class TestCardPreview final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Space opens the selected card's view above the strip, without taking the focus; Right
    // and Left move the selection and the view follows; Up and Down scroll it instead of
    // walking the categories. Escape closes the view, the next one the strip; Space also closes.
    void keysOpenFollowAndClose() {
        Fixture f;
        AppShortcutHandler handler(f.window, f.service, f.settings);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QCOMPARE(QApplication::focusWidget(), f.overlay->strip());
        Fixture::press(Qt::Key_Space);
        QVERIFY(f.previewShown());
        QVERIFY(!f.service.isSearchActive().value());
        QCOMPARE(f.preview().itemId(), std::optional<QString>(QStringLiteral("t5")));
        QCOMPARE(f.preview().textView()->toPlainText(), QStringLiteral("hello world"));
        QVERIFY(f.preview().detailsLabel()->text().startsWith(
            QStringLiteral("Copied 5 minutes ago (")));
        QVERIFY(f.preview().detailsLabel()->text().endsWith(QStringLiteral(") from Editor")));
        // The view is never activated: the strip's window keeps the focus.
        QTest::qWait(50);
        QCOMPARE(QApplication::focusWidget(), f.overlay->strip());
        QVERIFY(f.window.isActiveWindow());
        // Above the strip, within the screen.
        QVERIFY(f.preview().geometry().bottom() < f.window.geometry().top());
        QVERIFY(f.window.screen()->availableGeometry().contains(f.preview().geometry()));

        Fixture::press(Qt::Key_Right);
        QCOMPARE(f.overlay->shownSelection(), std::optional<QString>(QStringLiteral("t4")));
        QCOMPARE(f.preview().itemId(), f.overlay->shownSelection());
        QCOMPARE(f.preview().textView()->toPlainText(), QStringLiteral("bold words"));
        QCOMPARE(f.preview().titleLabel()->text(),
                 QStringLiteral("Text \u00B7 10 characters \u00B7 formatted, shown as plain text"));
        Fixture::press(Qt::Key_Right);
        QCOMPARE(f.preview().textView()->toPlainText(),
                 QStringLiteral("https://www.debian.org/releases/trixie/"));
        Fixture::press(Qt::Key_Down);
        QCOMPARE(f.overlay->selectedCategoryId(), QStringLiteral("history"));
        Fixture::press(Qt::Key_Left);
        QCOMPARE(f.preview().itemId(), std::optional<QString>(QStringLiteral("t4")));

        Fixture::press(Qt::Key_Escape);
        QVERIFY(!f.previewShown());
        QVERIFY(f.service.isVisible().value());
        Fixture::press(Qt::Key_Space);
        QVERIFY(f.previewShown());
        Fixture::press(Qt::Key_Space);
        QVERIFY(!f.previewShown());
        QVERIFY(!f.preview().isVisible());
        Fixture::press(Qt::Key_Escape);
        QVERIFY(!f.service.isVisible().value());
        // Shown again, the strip starts without the view.
        testing::waitFor(f.service.show());
        QVERIFY(!f.preview().isVisible());
    }

    // Where Space types a space and where it previews. `setup`: how the search was reached;
    // expected: the search text afterwards and whether the view opened.
    void spaceWithSearch_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("previewed");
        QTest::newRow("the field has the focus and text") << "field"
                                                          << "hel " << false;
        QTest::newRow("typed before the field takes the focus") << "typed"
                                                                << "h " << false;
        QTest::newRow("on a card of the results") << "strip"
                                                  << "hel" << true;
        QTest::newRow("search closed, no card") << "empty"
                                                << " " << false;
    }
    void spaceWithSearch() {
        QFETCH(QString, setup);
        QFETCH(QString, text);
        QFETCH(bool, previewed);
        Fixture f;
        AppShortcutHandler handler(f.window, f.service, f.settings);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        if (setup == QLatin1String("typed")) {
            // Both keys arrive before the event loop gives the field the focus.
            QTest::keyClick(f.overlay->strip(), Qt::Key_H);
            QVERIFY(f.service.isSearchActive().value());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        } else if (setup == QLatin1String("empty")) {
            f.overlay->selectCategory(f.empty.id());
            Fixture::press(Qt::Key_Space);
        } else {
            QTest::keyClicks(f.overlay->strip(), QStringLiteral("hel"));
            QTRY_VERIFY(f.field()->hasFocus());
            if (setup == QLatin1String("strip"))
                Fixture::press(Qt::Key_Down);
            Fixture::press(Qt::Key_Space);
        }
        QTRY_COMPARE(f.field()->text(), text);
        QVERIFY(f.service.isSearchActive().value());
        QCOMPARE(f.previewShown(), previewed);
        if (!previewed)
            return;
        // Escape: first the view, then the search, then the strip.
        Fixture::press(Qt::Key_Escape);
        QVERIFY(!f.previewShown());
        QVERIFY(f.service.isSearchActive().value());
        Fixture::press(Qt::Key_Escape);
        QVERIFY(!f.service.isSearchActive().value());
        QVERIFY(f.service.isVisible().value());
        Fixture::press(Qt::Key_Escape);
        QVERIFY(!f.service.isVisible().value());
    }

    // The card's menu and its actions for assistive tools offer the view; the view is named
    // and its text readable.
    void menuAndAccessibleAction() {
        Fixture f;
        ClipboardItemStrip& strip = *f.overlay->strip();
        // Before Delete, the last row.
        QCOMPARE(strip.menuLabelsFor(strip.model()->itemAt(1)),
                 QStringList({"Paste as Plain Text", "Pin to board", "Preview", "Delete"}));
        strip.openMenuAt(1);
        auto* menu = qobject_cast<PlatformContextMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const auto focusedRow = [menu] {
            return QAccessible::queryAccessibleInterface(menu->focusWidget())
                ->text(QAccessible::Name);
        };
        // End and Home reach the last and the first row.
        QTest::keyClick(menu->focusWidget(), Qt::Key_End);
        QCOMPARE(focusedRow(), QStringLiteral("Delete"));
        QTest::keyClick(menu->focusWidget(), Qt::Key_Home);
        QCOMPARE(focusedRow(), QStringLiteral("Paste as Plain Text"));
        QTest::keyClick(menu->focusWidget(), Qt::Key_Down);
        QTest::keyClick(menu->focusWidget(), Qt::Key_Down);
        QCOMPARE(focusedRow(), QStringLiteral("Preview"));
        QTest::keyClick(menu->focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(f.previewShown());
        QCOMPARE(f.preview().itemId(), std::optional<QString>(QStringLiteral("t4")));
        QCOMPARE(f.overlay->shownSelection(), f.preview().itemId());

        QAccessibleInterface* card = QAccessible::queryAccessibleInterface(&strip)->child(0);
        QCOMPARE(card->actionInterface()->actionNames(),
                 QStringList({"Put back", "Pin to board", "Preview", "Delete"}));
        QCOMPARE(card->actionInterface()->keyBindingsForAction(QStringLiteral("Preview")),
                 QStringList{QStringLiteral("space")});
        card->actionInterface()->doAction(QStringLiteral("Preview"));
        QCOMPARE(f.preview().itemId(), std::optional<QString>(QStringLiteral("t5")));
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&f.preview());
        QCOMPARE(view->text(QAccessible::Name), QStringLiteral("Preview"));
        QCOMPARE(view->role(), QAccessible::ToolTip);
        QCOMPARE(view->text(QAccessible::Description), QStringLiteral("Text \u00B7 11 characters"));
        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(f.preview().textView());
        QCOMPARE(text->text(QAccessible::Name), QStringLiteral("Previewed text"));
        QVERIFY(text->textInterface());
        QCOMPARE(text->textInterface()->text(0, 11), QStringLiteral("hello world"));
    }

    // A picture that fits is shown at its size, a larger one fitted into the view with its
    // proportions; its own size is given either way.
    void pictures_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QSize>("real");
        QTest::newRow("real size") << 3 << QSize(160, 120);
        QTest::newRow("fitted") << 4 << QSize(3000, 2000);
    }
    void pictures() {
        QFETCH(int, row);
        QFETCH(QSize, real);
        Fixture f;
        f.overlay->strip()->triggerAction(row, ClipboardItemStrip::previewAction());
        QVERIFY(f.previewShown());
        QCOMPARE(f.preview().itemId(), f.overlay->shownSelection());
        QString title =
            QStringLiteral("Image \u00B7 %1 \u00D7 %2 pixels").arg(real.width()).arg(real.height());
        // Decoded in the background.
        QTRY_VERIFY(!f.preview().imageView()->pixmap().isNull());
        const QSize shown = f.preview().imageView()->pixmap().size();
        QTest::qWait(20);
        const QSize room = f.preview().imageView()->parentWidget()->size();
        if (real.width() <= room.width() && real.height() <= room.height()) {
            QCOMPARE(shown, real);
        } else {
            QVERIFY(shown.width() <= room.width() && shown.height() <= room.height());
            // Filling the room one way, not shrunk further.
            QVERIFY(std::max(shown.width() * 10 / room.width(),
                             shown.height() * 10 / room.height()) >= 8);
            QVERIFY(qAbs(shown.width() * real.height() / real.width() - shown.height()) <= 1);
            title += QStringLiteral(" \u00B7 shown at %1%")
                         .arg(qRound(100.0 * shown.width() / real.width()));
        }
        QCOMPARE(f.preview().titleLabel()->text(), title);
        QCOMPARE(f.preview().imageView()->accessibleName(), title);
    }

    // A text of a megabyte opens with its beginning and fills in between events, whole and in
    // order (a character of two code units across a block's end stays whole); one long line is
    // shown in paragraphs of bounded length. Moving on while it fills shows the next card alone.
    void longText_data() {
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("in lines") << false;
        QTest::newRow("one line") << true;
    }
    void longText() {
        QFETCH(bool, oneLine);
        Fixture f;
        QString text;
        text.reserve(1 << 20);
        for (int line = 0; text.size() < (1 << 20); ++line)
            text += QStringLiteral("line %1 of a long text ").arg(line) +
                    (oneLine || line % 7 == 0 ? QString() : QStringLiteral("\n"));
        // Two code units straddling the end of the first block.
        text.replace(ClipboardPreview::kFirstBlock - 1, 2, QStringLiteral("\U0001F680"));
        f.addText(text);
        QVERIFY(f.overlay->shownSelection() == QStringLiteral("t6"));
        f.service.isPreviewOpen().setValue(true);
        QPlainTextEdit* view = f.preview().textView();
        QVERIFY(f.preview().isLoading());
        const auto shown = [view, oneLine] {
            QString all = view->toPlainText();
            return oneLine ? all.remove(QLatin1Char('\n')) : all;
        };
        QVERIFY(shown().size() < text.size());
        QVERIFY(text.startsWith(shown()));
        QTRY_VERIFY_WITH_TIMEOUT(!f.preview().isLoading(), 20'000);
        QCOMPARE(shown(), text);
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        int longest = 0;
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
            longest = std::max(longest, block.length());
        QVERIFY(longest <= 2 * ClipboardPreview::kLongestParagraph + 2);

        f.service.isPreviewOpen().setValue(false);
        f.service.isPreviewOpen().setValue(true);
        QVERIFY(f.preview().isLoading());
        QTest::keyClick(f.overlay->strip(), Qt::Key_Right);
        QVERIFY(!f.preview().isLoading());
        QTest::qWait(20);
        QCOMPARE(view->toPlainText(), QStringLiteral("hello world"));
    }
};

QTEST_MAIN(TestCardPreview)
#include "tst_cardpreview.moc"
