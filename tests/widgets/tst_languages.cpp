/*
 * Checks the German, French and Spanish catalogues on screen. For each language the test installs
 * the translation and loads the `.ts` catalogue as a source-to-translation map. It builds a fake
 * overlay stack holding sample clips, then shows the clipboard strip, a card's preview, the paused
 * strip and four settings sections. On each screen every visible text is compared with the
 * catalogue, and labels and buttons are measured against their room. Faults from all screens are
 * collected and reported together after screenshots are saved.
 */
#include "FakeOverlayStack.h"
#include "Screenshots.h"
#include "WaitFor.h"
#include "sync/SyncEngine.h"
#include "ui/overlay/ClipboardItemStrip.h"
#include "ui/overlay/ClipboardOverlay.h"
#include "ui/overlay/ClipboardPreview.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/widgets/ColorPicker.h"
#include "utils/AppTranslations.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QXmlStreamReader>

using namespace quillet;
using namespace quillet::testing;

namespace {

const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));

// The catalogue's translations by source text (plural forms left out: their sources carry %n).
QHash<QString, QString> catalogue(const QString& language) {
    // The catalogue directory comes from a build-time macro; an unreadable file gives an empty
    // hash, which the caller's size check then fails.
    QFile file(QStringLiteral(QUILLET_TRANSLATIONS_DIR "/quillet_%1.ts").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QString> translations;
    QXmlStreamReader xml(&file);
    QString source;
    // The loop runs until the end of the document; when `readNextStartElement` stops on an end
    // element, the `isStartElement` check skips that pass.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        // Each translation is paired with the last source read before it; translations carrying
        // any type attribute are not recorded, and `IncludeChildElements` takes the text of nested
        // elements instead of failing on them.
        if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") &&
                 !xml.attributes().hasAttribute(QLatin1String("type")))
            translations.insert(source,
                                xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return translations;
}

struct Fixture : FakeOverlayStack {
    Fixture()
        : FakeOverlayStack(kNow) {
        // Settings are loaded before sync is turned on with the Supabase backend, so the settings
        // screens show their sync parts; the stores are initialized before clips are added.
        testing::waitFor(settings.load());
        testing::waitFor(settings.setMultiDeviceSyncEnabled(true));
        testing::waitFor(settings.setSyncBackendType(SyncBackendType::Supabase));
        testing::waitFor(boards.initialize());
        testing::waitFor(repo.initialize());
        testing::waitFor(service.initialize());
        for (int i = 0; i < 3; ++i) {
            ClipboardItemFields f;
            f.id = QStringLiteral("t%1").arg(i);
            // Each clip is dated (i + 1) hours before `kNow`: 3'600'000'000 µs is one hour, so t0
            // is one hour old and t2 three hours old.
            f.createdAt = kNow.toLocal().addMicroseconds(-(i + 1) * 3'600'000'000LL);
            f.sourceApp = QStringLiteral("Notes");
            f.text = QStringLiteral("Entry number %1 with a few words").arg(i);
            f.metadata = QStringLiteral("1,234 characters");
            testing::waitFor(repo.addFromLocalClipboard(ClipboardItem(std::move(f))));
        }
        // Files from another device: their names only, with the card's badge.
        ClipboardItemFields files;
        files.id = QStringLiteral("f");
        files.type = ClipboardItemType::Files;
        // 60'000'000 µs is one minute, so this item is newer than the three text clips.
        files.createdAt = kNow.toLocal().addMicroseconds(-60'000'000LL);
        files.sourceApp = QStringLiteral("Nautilus");
        files.text = QStringLiteral("report.pdf\nphoto.jpg\nnotes.txt");
        files.metadata = QStringLiteral("3 files");
        files.originDeviceId = QStringLiteral("laptop");
        testing::waitFor(repo.addFromLocalClipboard(ClipboardItem(std::move(files))));
    }
    // Declared after the base, so the stack members it takes are built before it.
    SyncEngine engine{settings, repo, boards, secure, clock};
};

// Everything a widget shows or tells a screen reader, with where it is.
struct Shown {
    QString text;
    QWidget* widget;
};

QList<Shown> shownTexts(QWidget& top) {
    QList<Shown> texts;
    for (QWidget* w : top.findChildren<QWidget*>()) {
        // Visibility is judged relative to `top`, so children of hidden containers are skipped
        // even while `top` itself is shown.
        if (!w->isVisibleTo(&top))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            texts.append({label->text(), w});
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts.append({button->text(), w});
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts.append({edit->placeholderText(), w});
        // Every item of a combo box counts, not only the current one.
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < box->count(); ++i)
                texts.append({box->itemText(i), w});
        }
        // Accessible names and tooltips are collected for every widget, empty or not; the caller
        // drops empty texts.
        texts.append({w->accessibleName(), w});
        texts.append({w->toolTip(), w});
    }
    return texts;
}

// Why the widget's text does not fit, or nothing.
QString cutOff(QWidget* w) {
    // Only labels with text and no pixmap are measured; a label showing a picture is left alone.
    if (auto* label = qobject_cast<QLabel*>(w);
        label && !label->text().isEmpty() && label->pixmap().isNull()) {
        const QRect room = label->contentsRect();
        // A wrapped label is too small when the height it needs at its current width exceeds its
        // height. An unwrapped one is too small when its one-line advance exceeds the contents
        // width, e.g. "180 px wide in 150 px".
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height())
                return QStringLiteral("wraps to more lines than its height holds");
        } else if (label->fontMetrics().horizontalAdvance(label->text()) > room.width()) {
            return QStringLiteral("%1 px wide in %2 px")
                .arg(label->fontMetrics().horizontalAdvance(label->text()))
                .arg(room.width());
        }
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
        // Buttons are measured by their size hint, which includes padding around the text.
        if (button->sizeHint().width() > button->width())
            return QStringLiteral("needs %1 px, has %2 px")
                .arg(button->sizeHint().width())
                .arg(button->width());
    }
    return {};
}

} // namespace

// The strip and the settings screen in German, French and Spanish: no text is left in English
// where the catalogue has it translated, and none is cut off.
class TestLanguages final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every data row, putting the C locale back so a translation does not outlive the
    // test.
    void cleanupTestCase() { AppTranslations::install(QLocale::c()); }

    void screensInLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("de") << "de";
        QTest::newRow("fr") << "fr";
        QTest::newRow("es") << "es";
    }
    void screensInLanguage() {
        QFETCH(QString, language);
        // `install` returns the language it loaded; a mismatch fails the row before anything is
        // inspected.
        QCOMPARE(AppTranslations::install(QLocale(language)), language);
        const QHash<QString, QString> translations = catalogue(language);
        // Over 100 entries, so a missing or near-empty catalogue cannot make every comparison
        // pass.
        QVERIFY(translations.size() > 100);
        Fixture f;

        QStringList faults;
        const auto inspect = [&](QWidget& top, const QString& where) {
            for (const Shown& shown : shownTexts(top)) {
                const auto translated = translations.constFind(shown.text);
                // A shown text equal to a source whose translation differs was never translated.
                // Sources translated as themselves, and texts not in the catalogue, are not
                // reported.
                if (!shown.text.isEmpty() && translated != translations.cend() &&
                    *translated != shown.text)
                    faults << QStringLiteral("%1: %2 %3 left in English: \"%4\"")
                                  .arg(where,
                                       QString::fromLatin1(shown.widget->metaObject()->className()),
                                       shown.widget->objectName(), shown.text);
            }
            for (QWidget* w : top.findChildren<QWidget*>()) {
                if (!w->isVisibleTo(&top))
                    continue;
                if (const QString why = cutOff(w); !why.isEmpty())
                    faults << QStringLiteral("%1: %2 %3 \"%4\" is cut off: %5")
                                  .arg(where, QString::fromLatin1(w->metaObject()->className()),
                                       w->objectName(), w->property("text").toString(), why);
            }
        };

        QWidget stripWindow;
        // The host window has the panel's own height, and 1200 px of width for the strip's cards.
        stripWindow.resize(1200, ClipboardOverlay::kPanelHeight);
        auto* overlay = new ClipboardOverlay(
            f.service, f.repo, f.boards, [](ClipboardItem) -> QCoro::Task<> { co_return; }, f.clock,
            &f.capture, &stripWindow);
        overlay->resize(stripWindow.size());
        // A desktop-like backdrop behind the translucent panel, for the pictures.
        QPalette backdrop = stripWindow.palette();
        // Backdrop colour behind the translucent panel, so the screenshots show it as on a
        // desktop.
        backdrop.setColor(QPalette::Window, QColor(0x5B, 0x6E, 0x8C));
        stripWindow.setPalette(backdrop);
        stripWindow.setAutoFillBackground(true);
        stripWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stripWindow));
        testing::waitFor(f.boards.createBoard(QStringLiteral("Rezepte"), kBoardPalette[3]));
        testing::waitFor(f.service.show());
        // Waits out the slide-in animation plus a margin, so the strip is inspected in its final
        // place.
        QTest::qWait(ClipboardOverlay::kSlideMs + 200);
        inspect(stripWindow, QStringLiteral("strip"));
        saveScreenshot(stripWindow, QStringLiteral("strip-%1.png").arg(language));
        // The selected card's large view.
        overlay->strip()->triggerAction(0, ClipboardItemStrip::previewAction());
        QTRY_VERIFY(overlay->preview() && overlay->preview()->isVisible());
        // The short waits let pending layout and paint events run before sizes are measured.
        QTest::qWait(50);
        inspect(*overlay->preview(), QStringLiteral("preview"));
        saveScreenshot(*overlay->preview(), QStringLiteral("preview-%1.png").arg(language));
        overlay->preview()->hide();
        // The strip's pause button carries a text while capture is paused.
        testing::waitFor(f.capture.pauseUntilTomorrow());
        QTest::qWait(50);
        inspect(stripWindow, QStringLiteral("paused strip"));
        saveScreenshot(stripWindow, QStringLiteral("strip-paused-%1.png").arg(language));

        // The settings window gets the sync engine, with the two null services left out.
        SettingsWindow window({f.settings, f.engine, nullptr, nullptr, &f.service, &f.repo}, {});
        window.resize(860, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const auto& [section, name] : {std::pair{SettingsSection::General, "general"},
                                            std::pair{SettingsSection::Privacy, "privacy"},
                                            std::pair{SettingsSection::Shortcuts, "shortcuts"},
                                            std::pair{SettingsSection::Guides, "guides"}}) {
            // Each section is selected and inspected in turn, and its screenshot is named by
            // section and language.
            window.selectSection(section);
            QTest::qWait(50);
            inspect(window, QString::fromLatin1(name));
            saveScreenshot(window,
                           QStringLiteral("settings-%1-%2.png").arg(QLatin1String(name), language));
        }
        // One combined message lists every fault of every screen, not only the first.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
