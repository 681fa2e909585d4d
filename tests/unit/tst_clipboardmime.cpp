// What the Linux hosts make of a clipboard's data: a text's HTML form kept beside it up to its
// limit, and both forms offered when an entry goes back.
#include "nativehost/ClipboardMime.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QTest>

using namespace quillet;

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
