// What the Linux hosts make of a clipboard's data: a text's HTML form kept beside it up to its
// limit, a copy over its kind's size limit let go with one line in the log, and both forms
// offered when an entry goes back.
#include "nativehost/ClipboardMime.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>

using namespace quillet;

namespace {

QStringList g_messages;

void collect(QtMsgType, const QMessageLogContext&, const QString& message) {
    g_messages << message;
}

} // namespace

class TestClipboardMime final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formattedForm_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("htmlBytes"); // -1: no HTML offered
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("kept");
        const qint64 limit = ClipboardMime::kMaxHtmlBytes;
        QTest::newRow("plain text") << "words" << qint64(-1) << "text" << false;
        QTest::newRow("formatted text") << "words" << qint64(40) << "text" << true;
        QTest::newRow("formatting at the limit") << "words" << limit << "text" << true;
        QTest::newRow("formatting beyond the limit") << "words" << limit + 1 << "text" << false;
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
            html = tag + QString(qsizetype(htmlBytes - tag.size()) / 2, QChar(0xE9));
            if ((htmlBytes - tag.size()) % 2)
                html += QLatin1Char('x');
            QCOMPARE(qint64(html.toUtf8().size()), htmlBytes);
            mime.setHtml(html);
        }
        if (htmlBytes > ClipboardMime::kMaxHtmlBytes)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("only the text")));
        const std::optional<ClipboardContent> content = ClipboardMime::contentOf(mime);
        QVERIFY(content);
        QCOMPARE(content->type, type);
        QCOMPARE(content->text, std::optional<QString>(text));
        QCOMPARE(content->html, kept ? std::optional<QString>(html) : std::nullopt);
    }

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
        ClipboardLimits limits;
        qint64 bytes = 0;
        if (kind == QLatin1String("text")) {
            const QString text(1000, QChar(0x20AC)); // the euro sign: three bytes in UTF-8
            mime.setText(text);
            bytes = text.toUtf8().size();
            limits.textBytes = limit;
        } else {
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
            mime.setText(QStringLiteral("the image's name"));
            bytes = png.size();
            limits.imageBytes = limit;
        }
        g_messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        const std::optional<ClipboardContent> content = ClipboardMime::contentOf(mime, limits);
        qInstallMessageHandler(previous);
        QCOMPARE(content.has_value(), kept);
        if (kept) {
            QCOMPARE(content->type, kind);
            QVERIFY(g_messages.isEmpty());
            return;
        }
        // One line that names the kind and the size, and nothing of the content: an image
        // over its limit does not fall back to the text beside it.
        QCOMPARE(g_messages.size(), 1);
        QVERIFY2(
            g_messages[0].contains(QStringLiteral("copied %1 of %2 bytes").arg(kind).arg(bytes)),
            qPrintable(g_messages[0]));
        QVERIFY(!g_messages[0].contains(QChar(0x20AC)));
        QVERIFY(!g_messages[0].contains(QStringLiteral("name")));
    }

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
                QCOMPARE(bytes, type == ClipboardMime::kHtml ? QByteArray("<i>t\xc3\xa9</i>")
                                                             : QByteArray("t\xc3\xa9"));
            }
            QCOMPARE(types, formatted ? QStringList{"text/html"} + text : text);
        }
    }
};

QTEST_GUILESS_MAIN(TestClipboardMime)
#include "tst_clipboardmime.moc"
