// What the Linux hosts make of a clipboard's data: a text's HTML form kept beside it up to its
// limit, a copy over its kind's size limit let go with one line in the log, and both forms
// offered when an entry goes back; a file manager's files, copied or cut, kept as one list and
// offered back in the three forms file managers read.
#include "models/ClipboardFileList.h"
#include "nativehost/ClipboardMime.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>

#include <map>

using namespace quillet;

namespace {

// Filled by collect while it is installed as the message handler. sizeLimits clears it before its
// one call, so each row sees only the lines that call logged.
QStringList g_messages;

// Keeps only the text of each message and drops its type and context, so a row can count the lines
// and search them for what they must not hold, instead of matching one exact message.
void collect(QtMsgType, const QMessageLogContext&, const QString& message) {
    g_messages << message;
}

} // namespace

class TestClipboardMime final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs the text with an HTML form of an exact UTF-8 size, and -1 means none. The
    // rows at the limit and one byte past it make the bound inclusive: kMaxHtmlBytes bytes are
    // kept and kMaxHtmlBytes + 1 are dropped.
    void formattedForm_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("htmlBytes"); // -1: no HTML offered
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("kept");
        // Taken from the constant rather than written out, so the two boundary rows stay on the
        // boundary whatever the limit is.
        const qint64 limit = ClipboardMime::kMaxHtmlBytes;
        QTest::newRow("plain text") << "words" << qint64(-1) << "text" << false;
        QTest::newRow("formatted text") << "words" << qint64(40) << "text" << true;
        QTest::newRow("formatting at the limit") << "words" << limit << "text" << true;
        QTest::newRow("formatting beyond the limit") << "words" << limit + 1 << "text" << false;
        // A URL comes out typed as a link, and a link keeps no HTML even when the HTML is well
        // under the limit.
        QTest::newRow("a link's formatting is not kept")
            << "https://example.org/a" << qint64(40) << "link" << false;
    }
    void formattedForm() {
        QFETCH(QString, text);
        QFETCH(qint64, htmlBytes);
        QFETCH(QString, type);
        QFETCH(bool, kept);
        QMimeData mime;
        mime.setText(text);
        QString html;
        if (htmlBytes >= 0) {
            // Two-byte characters, so that the limit counts UTF-8 bytes, not characters.
            const QString tag = QStringLiteral("<b>");
            // The three bytes of the tag come first, then as many two-byte é as fit. For 40 bytes,
            // 37 remain and 18 é fill 36 of them. The odd byte is made up by one 'x' below, which
            // gives a 22-character string of 40 UTF-8 bytes.
            html = tag + QString(qsizetype(htmlBytes - tag.size()) / 2, QChar(0xE9));
            if ((htmlBytes - tag.size()) % 2)
                html += QLatin1Char('x');
            // Checks the construction itself, so a boundary row really offers the size its name
            // claims.
            QCOMPARE(qint64(html.toUtf8().size()), htmlBytes);
            mime.setHtml(html);
        }
        // Only a row past the limit logs, at info level, a line mentioning "only the text". QTest
        // hides that line, and it fails the test if the line is never logged.
        if (htmlBytes > ClipboardMime::kMaxHtmlBytes)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("only the text")));
        // Called with the mime data alone. In every row the plain text must still come through as
        // the entry's text, even where the HTML is dropped.
        const std::optional<ClipboardContent> content = ClipboardMime::contentOf(mime);
        QVERIFY(content);
        QCOMPARE(content->type, type);
        QCOMPARE(content->text, std::optional<QString>(text));
        // A dropped HTML form is nullopt, not an empty string, and a kept one is the exact string
        // offered.
        QCOMPARE(content->html, kept ? std::optional<QString>(html) : std::nullopt);
    }

    // The limit caps only the row's own kind. The text is 1,000 euro signs, which make 3,000 UTF-8
    // bytes. A cap of 3,000 keeps it and 2,999 drops it. A cap of 2,000 drops it too, though the
    // text has only 1,000 characters, so the cap counts bytes. The PNG is kept under 1 MiB and
    // dropped over a 1,000-byte cap.
    void sizeLimits_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("kept");
        // A text of 3,000 UTF-8 bytes (1,000 three-byte characters) and a PNG of some 20 KB.
        QTest::newRow("text under its limit") << "text" << qint64(3000) << true;
        QTest::newRow("text a byte over its limit") << "text" << qint64(2999) << false;
        QTest::newRow("text under a limit its length in characters is over")
            << "text" << qint64(2000) << false;
        QTest::newRow("image under its limit") << "image" << qint64(1 << 20) << true;
        QTest::newRow("image over its limit") << "image" << qint64(1000) << false;
    }
    void sizeLimits() {
        QFETCH(QString, kind);
        QFETCH(qint64, limit);
        QFETCH(bool, kept);
        QMimeData mime;
        // Each branch lowers only the field for its own kind, and the other field keeps the value
        // ClipboardLimits is built with.
        ClipboardLimits limits;
        qint64 bytes = 0;
        if (kind == QLatin1String("text")) {
            const QString text(1000, QChar(0x20AC)); // the euro sign: three bytes in UTF-8
            mime.setText(text);
            bytes = text.toUtf8().size();
            limits.textBytes = limit;
        } else {
            // Colours come from different multipliers of x and y, so neighbouring pixels differ
            // and the PNG stays above the 1,000-byte cap of the "image over its limit" row.
            QImage image(120, 90, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * y) % 256));
            }
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(image.save(&buffer, "PNG"));
            mime.setData(ClipboardMime::kPng, png);
            // A text sits beside the PNG so that the over-limit row can show the image is dropped
            // outright rather than kept as this text. The check for this is at the end of the
            // test.
            mime.setText(QStringLiteral("the image's name"));
            bytes = png.size();
            limits.imageBytes = limit;
        }
        g_messages.clear();
        // The handler is put back right after the one call and before any comparison. A failing
        // QCOMPARE returns from the function, and without this order collect would go on catching
        // later output.
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        const std::optional<ClipboardContent> content = ClipboardMime::contentOf(mime, limits);
        qInstallMessageHandler(previous);
        QCOMPARE(content.has_value(), kept);
        if (kept) {
            QCOMPARE(content->type, kind);
            // A kept copy logs no message of any level.
            QVERIFY(g_messages.isEmpty());
            return;
        }
        // One line that names the kind and the size, and nothing of the content: an image
        // over its limit does not fall back to the text beside it.
        QCOMPARE(g_messages.size(), 1);
        // The line must carry the kind and the exact byte count, for example "copied text of 3000
        // bytes" for the text rows.
        QVERIFY2(
            g_messages[0].contains(QStringLiteral("copied %1 of %2 bytes").arg(kind).arg(bytes)),
            qPrintable(g_messages[0]));
        // A euro sign here would mean the copied text itself reached the log, and "name" would
        // mean the image's text did.
        QVERIFY(!g_messages[0].contains(QChar(0x20AC)));
        QVERIFY(!g_messages[0].contains(QStringLiteral("name")));
    }

    // Without HTML, the text goes under five targets, each holding its UTF-8 bytes. With HTML,
    // text/html comes first and the same five follow. QStringList compares in order, so the order
    // of the offers is part of the check.
    void offersBothFormsOrTheTextAlone() {
        const QStringList text{"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT",
                               "STRING"};
        for (const bool formatted : {false, true}) {
            const std::optional<QString> html =
                formatted ? std::optional<QString>(QStringLiteral("<i>t\u00e9</i>")) : std::nullopt;
            QStringList types;
            for (const auto& [type, bytes] :
                 ClipboardMime::textOffers(QStringLiteral("t\u00e9"), html)) {
                types << type;
                // Each offer carries the UTF-8 of its own form: the HTML bytes only under
                // text/html, and the plain text under every other target.
                QCOMPARE(bytes, type == ClipboardMime::kHtml ? QByteArray("<i>t\xc3\xa9</i>")
                                                             : QByteArray("t\xc3\xa9"));
            }
            QCOMPARE(types, formatted ? QStringList{"text/html"} + text : text);
        }
    }

    // What a copy offers (a null array: the type is not offered; the text is always offered, as
    // file managers do) and what is kept.
    void fileCopies_data() {
        // A null QByteArray (none) leaves that type off the mime data. fileCopies tests isNull, so
        // an empty but non-null array would still be set.
        QTest::addColumn<QByteArray>("uriList");
        QTest::addColumn<QByteArray>("gnome");
        QTest::addColumn<QByteArray>("kdeCut");
        QTest::addColumn<bool>("withPicture");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("cut");
        const QByteArray none;
        // The list form puts CRLF after each URI, and its %20 is decoded to a space in the paths.
        const QByteArray two = "file:///home/u/a%20b.txt\r\nfile:///home/u/Photos\r\n";
        const QStringList twoPaths{"/home/u/a b.txt", "/home/u/Photos"};
        // The GNOME form has a first line with the word copy or cut, then one URI per LF-separated
        // line, here with no line end after the last.
        QTest::newRow("GNOME copy") << two
                                    << QByteArray("copy\nfile:///home/u/a%20b.txt\n"
                                                  "file:///home/u/Photos")
                                    << none << false << "files" << twoPaths << false;
        // A last line ended by LF adds no empty path.
        QTest::newRow("GNOME cut, the list's last line ended")
            << two << QByteArray("cut\nfile:///home/u/a%20b.txt\nfile:///home/u/Photos\n") << none
            << false << "files" << twoPaths << true;
        // KDE's mark on its own means cut with "1" and copy with "0". The URIs then come from the
        // list.
        QTest::newRow("KDE cut") << two << none << QByteArray("1") << false << "files" << twoPaths
                                 << true;
        QTest::newRow("KDE copy") << two << none << QByteArray("0") << false << "files" << twoPaths
                                  << false;
        // When both forms are there, the GNOME word wins: "copy" makes this a copy despite KDE's
        // "1".
        QTest::newRow("the GNOME word decides over KDE's")
            << two << QByteArray("copy\nfile:///home/u/a%20b.txt\nfile:///home/u/Photos")
            << QByteArray("1") << false << "files" << twoPaths << false;
        // A line starting with # is skipped, and LF serves as a line end as well as CRLF. %C3%A9
        // is decoded as UTF-8 to é.
        QTest::newRow("a list alone, comments, LF line ends, encoded UTF-8")
            << QByteArray("# from a script\nfile:///tmp/r%C3%A9sum%C3%A9.pdf\n") << none << none
            << false << "files" << QStringList{"/tmp/r\u00e9sum\u00e9.pdf"} << false;
        QTest::newRow("spaces and UTF-8 left unencoded")
            << QByteArray("file:///tmp/caf\xc3\xa9 au lait.txt\r\n") << none << none << false
            << "files" << QStringList{"/tmp/caf\u00e9 au lait.txt"} << false;
        // (QMimeData itself encodes the bytes of a text/uri-list it is given, as the Wayland
        // channel's transfer does; the GNOME form reaches the reader as it came.)
        QTest::newRow("a line not UTF-8 is left out")
            << none << QByteArray("copy\nfile:///tmp/\xe9t\xe9.txt\nfile:///tmp/ok.txt") << none
            << false << "files" << QStringList{"/tmp/ok.txt"} << false;
        // With every line dropped, no files are left, so the copy falls back to its text and no
        // file list is kept.
        QTest::newRow("nothing but lines not UTF-8: the text")
            << none << QByteArray("cut\nfile:///tmp/\xe9t\xe9.txt") << none << false << "text"
            << QStringList() << false;
        // A name in another encoding than UTF-8, percent-encoded: shown with replacement
        // characters, put back as it came (fileOffersKeepTheUris).
        QTest::newRow("a name encoded in Latin-1")
            << QByteArray("file:///tmp/%E9t%E9.txt\r\n") << none << none << false << "files"
            << QStringList{"/tmp/\ufffdt\ufffd.txt"} << false;
        // A list holding only web URLs is taken as a link, and no file list is kept.
        QTest::newRow("web links in a list are a link")
            << QByteArray("https://example.org/a\r\n") << none << none << false << "link"
            << QStringList() << false;
        // A URI whose scheme is not file: is kept whole as its path, not reduced to a local path.
        QTest::newRow("a share a file manager reaches")
            << none << QByteArray("copy\nsftp://host/home/u/a.txt") << none << false << "files"
            << QStringList{"sftp://host/home/u/a.txt"} << false;
        // GNOME data that does not start with copy or cut is not read as files. The path comes
        // from the list, so b.txt is absent.
        QTest::newRow("a GNOME form without its word: the list")
            << QByteArray("file:///tmp/a.txt\r\n") << QByteArray("file:///tmp/b.txt") << none
            << false << "files" << QStringList{"/tmp/a.txt"} << false;
        // A local file beside picture data is kept as files, and the picture is dropped.
        QTest::newRow("a picture file: the file, not the picture")
            << QByteArray("file:///tmp/p.png\r\n") << none << none << true << "files"
            << QStringList{"/tmp/p.png"} << false;
        // A web link beside picture data gives the picture, so here the image wins over the link.
        QTest::newRow("a picture with a web link: the picture")
            << QByteArray("https://example.org/p.png\r\n") << none << none << true << "image"
            << QStringList() << false;
    }
    void fileCopies() {
        QFETCH(QByteArray, uriList);
        QFETCH(QByteArray, gnome);
        QFETCH(QByteArray, kdeCut);
        QFETCH(bool, withPicture);
        QFETCH(QString, type);
        QFETCH(QStringList, paths);
        QFETCH(bool, cut);
        QMimeData mime;
        // Every row gets a text form: the list itself, trimmed, or "words" where there is no list.
        const QString text = QString::fromUtf8(uriList).trimmed();
        mime.setText(text.isEmpty() ? QStringLiteral("words") : text);
        // isNull is used rather than isEmpty, so only the none rows leave the type out.
        if (!uriList.isNull())
            mime.setData(ClipboardMime::kUriList, uriList);
        if (!gnome.isNull())
            mime.setData(ClipboardMime::kGnomeFiles, gnome);
        if (!kdeCut.isNull())
            mime.setData(ClipboardMime::kKdeCut, kdeCut);
        if (withPicture) {
            QImage picture(4, 3, QImage::Format_RGB32);
            picture.fill(Qt::red);
            // Adds picture data beside the URIs for the two picture rows.
            mime.setImageData(picture);
        }
        const std::optional<ClipboardContent> content = ClipboardMime::contentOf(mime);
        QVERIFY(content);
        QCOMPARE(content->type, type);
        // Rows that are not files check only the type and that no file list was kept.
        if (type != QLatin1String("files")) {
            QCOMPARE(content->files, std::nullopt);
            return;
        }
        // The text of a files entry is the decoded paths joined by LF, for example "/home/u/a
        // b.txt\n/home/u/Photos" for the rows with two files.
        QCOMPARE(content->text, std::optional<QString>(paths.join(QLatin1Char('\n'))));
        QVERIFY(content->files);
        // The list is kept as a stored string, and the paths and cut flag are checked after
        // decoding it back.
        const auto files = ClipboardFileList::fromStored(*content->files);
        QVERIFY(files);
        QCOMPARE(files->paths(), paths);
        QCOMPARE(files->isCut(), cut);
    }

    // Put back, files go as the three forms (KDE's only when cut), each URI as it came.
    void fileOffersKeepTheUris_data() {
        QTest::addColumn<bool>("cut");
        QTest::newRow("copied") << false;
        QTest::newRow("cut") << true;
    }
    void fileOffersKeepTheUris() {
        QFETCH(bool, cut);
        // One URI has Latin-1 percent escapes, one has %20 and one does not use file:. Any
        // decoding or re-encoding on the way out would change the bytes offered.
        const QStringList uris{"file:///tmp/%E9t%E9.txt", "file:///tmp/a%20b", "sftp://h/x"};
        // The stored form must decode to an equal list, the cut flag included.
        const QString stored = ClipboardFileList(uris, cut).toStored();
        QCOMPARE(ClipboardFileList::fromStored(stored), ClipboardFileList(uris, cut));
        std::map<QString, QByteArray> offered;
        // The offers are collected by type into a map, so their order is not compared.
        for (const auto& [type, bytes] : ClipboardMime::fileOffers(stored))
            offered[type] = bytes;
        // The list form ends each URI with CRLF, the last one included. The GNOME form starts with
        // its word and separates the URIs with LF, with none after the last.
        std::map<QString, QByteArray> expected{
            {ClipboardMime::kUriList,
             "file:///tmp/%E9t%E9.txt\r\nfile:///tmp/a%20b\r\nsftp://h/x\r\n"},
            {ClipboardMime::kGnomeFiles,
             QByteArray(cut ? "cut" : "copy") +
                 "\nfile:///tmp/%E9t%E9.txt\nfile:///tmp/a%20b\nsftp://h/x"}};
        // KDE's mark is offered only for a cut, and then as "1".
        if (cut)
            expected[ClipboardMime::kKdeCut] = "1";
        QCOMPARE(offered, expected);
        // names gives the last part of each URI, decoded: bytes that are not valid UTF-8 become
        // U+FFFD, and %20 becomes a space.
        QCOMPARE(ClipboardFileList(uris, cut).names(),
                 (QStringList{"\ufffdt\ufffd.txt", "a b", "x"}));
        // A stored string that does not decode as a file list gives no offers at all.
        QVERIFY(ClipboardMime::fileOffers(QStringLiteral("words")).empty());
    }
};

QTEST_GUILESS_MAIN(TestClipboardMime)
#include "tst_clipboardmime.moc"
