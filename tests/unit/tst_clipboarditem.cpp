/*
 * Exercises ClipboardItem's JSON writing and reading, its decoding of database column bytes,
 * copyWith, publicMeta, relative timestamps and search, along with filterClipboardItems and the
 * incremental ClipboardSearchSession. readBothWays is the path every JSON reading check goes
 * through. It reads each input once as given and once with a nested member inserted, which sends
 * it through the full parser, and it aborts the run if the two results differ. The search checks
 * hold both the free filter and the session to one plain definition, spelled out over
 * indexedSearchEqualsThePlainFilter. initTestCase fixes the local zone, which the local times and
 * dates below rely on.
 */
#include "core/QuilletError.h"
#include "models/ClipboardItem.h"
#include "models/ClipboardItemColumns.h"
#include "utils/AppTranslations.h"
#include "utils/ClipboardItemFilter.h"
#include "utils/ClipboardSearchSession.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace quillet;

namespace {

// The optional is dereferenced directly, so only literals that parse belong here.
DateTime utc(const char* text) {
    return *DateTime::parseIso(std::string_view(text));
}

// Every entry made here has id "a" and the same time; metadata holds the UTF-16 length, so "x"
// gives "1 chars", which publicMeta and search expose.
ClipboardItem textItem(const QString& text, const QString& app = QStringLiteral("Notes")) {
    return ClipboardItem({.id = QStringLiteral("a"),
                          .type = ClipboardItemType::Text,
                          .createdAt = utc("2024-03-07T09:05:02.000Z"),
                          .sourceApp = app,
                          .text = text,
                          .metadata = QStringLiteral("%1 chars").arg(text.size())});
}

// Reads `json` through the fast reader and, by adding a member it cannot handle, through the full
// JSON parser; both must agree.
std::optional<ClipboardItem> readBothWays(const std::string& json) {
    std::optional<ClipboardItem> fast;
    std::optional<ClipboardItem> full;
    // Only Format errors set these flags. Another QuilletError kind leaves the flag false and the
    // optional empty. Any other exception escapes the function.
    bool fastFailed = false;
    bool fullFailed = false;
    try {
        fast = ClipboardItem::fromJsonText(json);
    } catch (const QuilletError& e) {
        fastFailed = e.kind() == QuilletError::Kind::Format;
    }
    // Inserting "zz":[1,{}] just after the first brace keeps every original member and its order,
    // so the full parser should build the same item; an input without a brace is read unchanged
    // both times.
    std::string nested = json;
    const auto brace = nested.find('{');
    if (brace != std::string::npos)
        nested.insert(brace + 1, "\"zz\":[1,{}],");
    try {
        full = ClipboardItem::fromJsonText(nested);
    } catch (const QuilletError& e) {
        fullFailed = e.kind() == QuilletError::Kind::Format;
    }
    // A disagreement calls qFatal, which ends the whole run with the input printed instead of
    // failing one row; items are compared with operator==.
    if (fastFailed != fullFailed || fast.has_value() != full.has_value() ||
        (fast && !(*fast == *full)))
        qFatal("fast and full readers disagree on %s", json.c_str());
    // Returns the fast reader's result, which is empty when that reader threw.
    return fast;
}

} // namespace

class TestClipboardItem final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // Local times below are read in this zone, UTC-5 in early March: 04:05:02.250 local is
        // 09:05:02.250Z, and 23:30 on the 7th is 04:30Z on the 8th.
        qputenv("TZ", "America/New_York");
        DateTime::resetLocalZoneCache();
    }

    void minimalEntryWritesOnlyRequiredKeys() {
        // Only id, createdAt and index are given; the writer fills in type "text" and sourceApp
        // "Unknown", leaves out every absent optional, and the read-back equals the original with
        // those optionals still empty.
        const ClipboardItem item(
            {.id = QStringLiteral("x"), .createdAt = utc("2024-03-07T09:05:02.000Z"), .index = 4});
        QCOMPARE(item.toJsonText(),
                 std::string("{\"id\":\"x\",\"type\":\"text\",\"createdAt\":\"2024-03-07T09:05:02."
                             "000Z\",\"sourceApp\":\"Unknown\",\"index\":4}"));
        const ClipboardItem back = ClipboardItem::fromJsonText(item.toJsonText());
        QCOMPARE(back, item);
        QVERIFY(!back.text() && !back.boardId() && !back.updatedAt());
    }

    void fullEntryKeepsKeyOrderAndRoundTrips() {
        // With no zone suffix the string is parsed as local time in the zone set by initTestCase.
        const auto created =
            DateTime::parseIso(std::string_view("2024-03-07T04:05:02.250")); // local
        const ClipboardItem item(
            {.id = QStringLiteral("id-1"),
             .type = ClipboardItemType::Link,
             .createdAt = *created,
             .sourceApp = QStringLiteral("Firefox \"Nightly\""),
             .preview = QStringLiteral("p"),
             .url = QStringLiteral("https://example.com/a?b=c"),
             .text = QStringLiteral("line1\nline2\t\u00e9\U0001F600"),
             .imageUrl = QStringLiteral("/tmp/x.png"),
             .metadata = QStringLiteral("example.com"),
             .index = 2,
             .originDeviceId = QStringLiteral("dev"),
             .boardId = QStringLiteral("b1"),
             .updatedAt = DateTime::parseIso(std::string_view("2024-03-07T04:06:00.000"))});
        const auto json = item.toJson();
        // The item has no html, so none is written and both readers report none.
        QCOMPARE(readBothWays(item.toJsonText())->html(), std::nullopt);
        // Adding html through fields() places it last, after updatedAt; it round-trips through
        // both readers and makes the item unequal to the one without it.
        ClipboardItemFields formatted = item.fields();
        formatted.html = QStringLiteral("<p>line1<br><b>line2</b> \u00e9\U0001F600</p>");
        const ClipboardItem withHtml(formatted);
        std::vector<std::string> formattedKeys;
        const auto formattedJson = withHtml.toJson();
        for (const auto& [k, v] : formattedJson.items())
            formattedKeys.push_back(k);
        QCOMPARE(formattedKeys.back(), std::string("html")); // after every earlier key
        QCOMPARE(readBothWays(withHtml.toJsonText())->html(), formatted.html);
        QVERIFY(!(withHtml == item));
        std::vector<std::string> keys;
        for (const auto& [k, v] : json.items())
            keys.push_back(k);
        // The writer's key order is fixed as listed here, independent of how the fields are read
        // back.
        QCOMPARE(keys, (std::vector<std::string>{"id", "type", "createdAt", "sourceApp", "preview",
                                                 "url", "text", "imageUrl", "metadata", "index",
                                                 "originDeviceId", "boardId", "updatedAt"}));
        // A local createdAt is written in its local form, without a suffix, and keeps its 250
        // milliseconds.
        QCOMPARE(json["createdAt"].get<std::string>(), std::string("2024-03-07T04:05:02.250"));
        // Local update times are written in UTC.
        QCOMPARE(json["updatedAt"].get<std::string>(), std::string("2024-03-07T09:06:00.000Z"));
        const auto back = readBothWays(item.toJsonText());
        QVERIFY(back);
        // createdAt compares equal after the round trip, and the text survives with its newline,
        // tab and character beyond the Basic Multilingual Plane.
        QCOMPARE(back->createdAt(), item.createdAt());
        QCOMPARE(back->text(), item.text());
        // The instants are compared in microseconds since the epoch, because the read-back
        // updatedAt is in UTC (checked next) while the original was local.
        QCOMPARE(back->updatedAt()->microsecondsSinceEpoch(),
                 item.updatedAt()->microsecondsSinceEpoch());
        QVERIFY(back->updatedAt()->isUtc());
    }

    void reading_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("sourceApp");
        QTest::addColumn<qint64>("index");
        const QString t = QStringLiteral("\"createdAt\":\"2024-03-07T09:05:02.000Z\"");
        // Each row wraps its members in braces and gives the expected type name, sourceApp and
        // index; rows that leave these out expect "text", "Unknown" and 0.
        const auto row = [&](const char* name, const QString& members, bool ok,
                             const char* type = "text", const char* app = "Unknown",
                             qint64 index = 0) {
            QTest::newRow(name) << QStringLiteral("{%1}").arg(members) << ok
                                << QString::fromLatin1(type) << QString::fromLatin1(app) << index;
        };
        row("id and time only", QStringLiteral("\"id\":\"a\",") + t, true);
        // An unknown type name or a type that is not a string falls back to text instead of
        // rejecting the entry, and explicit nulls read as absent, so the defaults apply.
        row("unknown type", QStringLiteral("\"id\":\"a\",\"type\":\"video\",") + t, true);
        row("type not a string", QStringLiteral("\"id\":\"a\",\"type\":3,") + t, true);
        row("image", QStringLiteral("\"id\":\"a\",\"type\":\"image\",") + t, true, "image");
        row("nulls",
            QStringLiteral("\"id\":\"a\",\"sourceApp\":null,\"text\":null,\"index\":null,") + t,
            true);
        row("index", QStringLiteral("\"id\":\"a\",\"index\":17,\"sourceApp\":\"Mail\",") + t, true,
            "text", "Mail", 17);
        row("escaped text",
            QStringLiteral("\"id\":\"a\",\"text\":\"\\u00e9\\ud83d\\ude00\\\"\",") + t, true);
        // When a key repeats, the last value wins in both readers.
        row("duplicate key keeps last", QStringLiteral("\"id\":\"a\",\"index\":1,\"index\":9,") + t,
            true, "text", "Unknown", 9);
        // Rejected: an id or optional member of the wrong JSON type, a missing or non-ISO
        // createdAt, an index that is not an integer token (1.5, 2.0) or is beyond 64 bits, a bad
        // escape or lone surrogate even inside an unknown member, and a trailing comma.
        row("id a number", QStringLiteral("\"id\":7,") + t, false);
        row("no createdAt", QStringLiteral("\"id\":\"a\""), false);
        row("createdAt not ISO", QStringLiteral("\"id\":\"a\",\"createdAt\":\"last week\""), false);
        row("fractional index", QStringLiteral("\"id\":\"a\",\"index\":1.5,") + t, false);
        row("index written as float", QStringLiteral("\"id\":\"a\",\"index\":2.0,") + t, false);
        row("index beyond 64 bits",
            QStringLiteral("\"id\":\"a\",\"index\":99999999999999999999,") + t, false);
        row("text a number", QStringLiteral("\"id\":\"a\",\"text\":12,") + t, false);
        row("boardId an object", QStringLiteral("\"id\":\"a\",\"boardId\":{},") + t, false);
        row("updatedAt a number", QStringLiteral("\"id\":\"a\",\"updatedAt\":5,") + t, false);
        row("bad escape", QStringLiteral("\"id\":\"a\",\"text\":\"\\x\",") + t, false);
        row("lone surrogate", QStringLiteral("\"id\":\"a\",\"text\":\"\\ud800\",") + t, false);
        row("bad text in an unknown member", QStringLiteral("\"id\":\"a\",\"extra\":\"\\x\",") + t,
            false);
        row("trailing comma", QStringLiteral("\"id\":\"a\",") + t + QStringLiteral(","), false);
    }
    void reading() {
        QFETCH(QString, json);
        QFETCH(bool, readable);
        // Whether the row is readable is judged from what readBothWays returns; the other columns
        // are fetched only for readable rows.
        const auto item = readBothWays(json.toStdString());
        QCOMPARE(item.has_value(), readable);
        if (!item)
            return;
        QFETCH(QString, type);
        QFETCH(QString, sourceApp);
        QFETCH(qint64, index);
        // The type is compared by its name through clipboardItemTypeName.
        QCOMPARE(clipboardItemTypeName(item->type()), type);
        QCOMPARE(item->sourceApp(), sourceApp);
        QCOMPARE(item->index(), index);
    }

    // Texts are decoded straight into their compact form when every character fits Latin-1,
    // and through the general decoder otherwise; both readers agree, and the text is exact.
    void textDecoding_data() {
        QTest::addColumn<QByteArray>("raw"); // the JSON string's contents, as stored
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain ASCII") << QByteArray("hello world, 12345 and more text") << true
                                     << QStringLiteral("hello world, 12345 and more text");
        QTest::newRow("UTF-8 Latin-1") << QByteArray("caf\\u00e9 \xc3\xa9 \xc2\xa0 \xc3\xbf")
                                       << true << QStringLiteral("café é \u00a0 ÿ");
        QTest::newRow("escapes") << QByteArray("a\\nb\\tc\\\\d\\/e\\\"f\\b\\f\\r\\u0000\\u00FF")
                                 << true
                                 << QStringLiteral("a\nb\tc\\d/e\"f\b\f\r") + QChar(0) +
                                        QChar(0xFF);
        QTest::newRow("beyond Latin-1 raw")
            << QByteArray("\xe2\x82\xac and \xc3\xa9") << true << QStringLiteral("€ and é");
        QTest::newRow("beyond Latin-1 escaped")
            << QByteArray("\\u0100 \\ud83d\\ude00 \\u00e9") << true << QStringLiteral("Ā 😀 é");
        QTest::newRow("overlong form") << QByteArray("a\xc0\x80") << false << QString();
        QTest::newRow("lead byte at the end") << QByteArray("abc\xc3") << false << QString();
        QTest::newRow("lone continuation") << QByteArray("abc\xa9") << false << QString();
        QTest::newRow("lone low surrogate") << QByteArray("\\udc00") << false << QString();
        QTest::newRow("bad escape") << QByteArray("\\x41") << false << QString();
        QTest::newRow("short unicode escape") << QByteArray("\\u00e") << false << QString();
    }
    void textDecoding() {
        QFETCH(QByteArray, raw);
        QFETCH(bool, readable);
        // The same raw bytes go into text and preview, so both string members pass through the
        // decoder; createdAt here has no milliseconds, which is accepted too.
        const std::string json =
            "{\"id\":\"a\",\"createdAt\":\"2024-03-07T09:05:02Z\",\"text\":\"" + raw.toStdString() +
            "\",\"preview\":\"" + raw.toStdString() + "\"}";
        const auto item = readBothWays(json);
        QCOMPARE(item.has_value(), readable);
        if (!item)
            return;
        QFETCH(QString, text);
        QCOMPARE(item->text(), std::optional<QString>(text));
        QCOMPARE(item->preview(), std::optional<QString>(text));
        // The decoded text also feeds search: its last three characters must match.
        QVERIFY(item->matchesSearch(text.right(3)));
    }

    // A text read from the database's columns is the text Qt's decoder makes of the bytes
    // (broken UTF-8 mended, the rest exact; a byte order mark first is kept, which Qt's decoder
    // drops unless told), whichever form the entry holds it in; a prefix counts UTF-16 units as
    // QString::left does, without cutting a pair; it is written back as it reads.
    void columnTexts_data() {
        // prefix is the number of UTF-16 units passed to textPrefix; every row gives at least 1.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("prefix");
        QTest::newRow("ASCII") << QByteArray("plain text") << 5;
        QTest::newRow("Latin-1") << QByteArray("caf\xc3\xa9 cr\xc3\xa8me") << 4;
        QTest::newRow("beyond Latin-1") << QByteArray("it\xe2\x80\x99s \xe2\x80\x94 ok") << 4;
        // Worked case: the row's four-byte character follows "ab" and becomes two UTF-16 units at
        // positions 2 and 3. A prefix of 3 would end on the high surrogate, so only "ab" is
        // expected; a prefix of 4 keeps the whole pair.
        QTest::newRow("emoji at the cut") << QByteArray("ab\xf0\x9f\x98\x80"
                                                        "cd")
                                          << 3;
        QTest::newRow("emoji before the cut") << QByteArray("ab\xf0\x9f\x98\x80"
                                                            "cd")
                                              << 4;
        QTest::newRow("CJK") << QByteArray("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e") << 2;
        // The rows with broken bytes also carry valid characters after the damage, so the text
        // after the mended part is checked too.
        QTest::newRow("overlong form") << QByteArray("a\xc0\x80 \xe2\x80\x99"
                                                     "b")
                                       << 3;
        QTest::newRow("surrogate") << QByteArray("x\xed\xa0\x80"
                                                 "y \xe2\x80\x99")
                                   << 2;
        QTest::newRow("byte order mark first") << QByteArray("\xef\xbb\xbf"
                                                             "ab\xe2\x80\x99")
                                               << 1;
        QTest::newRow("two byte order marks first") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf"
                                                                  "ab")
                                                    << 1;
        QTest::newRow("byte order mark, broken") << QByteArray("\xef\xbb\xbf"
                                                               "ab\xc0")
                                                 << 2;
        QTest::newRow("cut short") << QByteArray("\xe2\x80\x99"
                                                 " end \xe2\x80")
                                   << 9;
    }
    void columnTexts() {
        QFETCH(QByteArray, raw);
        QFETCH(int, prefix);
        // Only id, type, sourceApp and text are filled in; text is a string_view over raw's bytes,
        // which stay alive until the function returns.
        ClipboardItemColumns columns;
        columns.id = "a";
        columns.type = "text";
        columns.sourceApp = "Notes";
        columns.text = std::string_view(raw.constData(), size_t(raw.size()));
        const ClipboardItem item = ClipboardItem::fromColumns(columns);
        // ConvertInitialBom turns a leading byte order mark into a character instead of dropping
        // it, and Stateless decodes raw in one call, giving the reference text.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                         QStringDecoder::Flag::Stateless);
        const QString expected = decoder.decode(raw);
        QCOMPARE(item.text(), std::optional<QString>(expected));
        // Mirrors textPrefix's rule: when the unit just before the cut is a high surrogate, the
        // cut moves back one unit; a prefix at or past the end cuts nothing.
        const bool cutsPair = prefix < expected.size() && expected.at(prefix - 1).isHighSurrogate();
        QCOMPARE(item.textPrefix(prefix), expected.left(cutsPair ? prefix - 1 : prefix));
        // Search ignores case: the upper-cased last three characters must match.
        QVERIFY(item.matchesSearch(expected.right(3).toUpper()));
        // Writing to JSON and reading back gives the same text.
        QCOMPARE(ClipboardItem::fromJsonText(item.toJsonText()).text(), item.text());
        // An entry built from the decoded QString holds the same text as the one built from bytes,
        // even though the metadata differs.
        QVERIFY(item.sameText(textItem(expected)));
    }

    void notJsonIsAFormatError() {
        // The inputs are: empty, an array, a bare string, an unclosed object, trailing bytes after
        // the object, and bytes that are not valid UTF-8.
        for (const char* bad : {"", "[]", "\"text\"", "{", "{\"id\":\"a\"} x", "\xff\xfe"}) {
            // The flag stays false if the call returns normally, so an input the reader accepts
            // fails the check, as does one that throws another kind.
            bool formatError = false;
            try {
                ClipboardItem::fromJsonText(bad);
            } catch (const QuilletError& e) {
                formatError = e.kind() == QuilletError::Kind::Format;
            }
            QVERIFY2(formatError, bad);
        }
    }

    // Invalid raw bytes inside a string value make both readers reject the entry instead of
    // mending them, unlike the column path above.
    void invalidUtf8IsRejected() {
        const std::string json =
            "{\"id\":\"a\",\"text\":\"\xc3\x28\",\"createdAt\":\"2024-03-07T09:05:02Z\"}";
        QVERIFY(!readBothWays(json));
    }

    void copyWith() {
        // Changes holding only boardId alter just that field of the copy.
        const ClipboardItem item =
            textItem(QStringLiteral("hello")).copyWith({.boardId = QStringLiteral("b")});
        QCOMPARE(item.boardId(), QStringLiteral("b"));
        // When clearBoardId is set, it wins over a boardId given in the same changes.
        const ClipboardItem cleared =
            item.copyWith({.boardId = QStringLiteral("c"), .clearBoardId = true});
        QVERIFY(!cleared.boardId());
        // Changing only index keeps board and text; members left empty in the changes mean no
        // change.
        const ClipboardItem renumbered = item.copyWith({.index = 9});
        QCOMPARE(renumbered.index(), 9);
        QCOMPARE(renumbered.boardId(), item.boardId());
        QCOMPARE(renumbered.text(), item.text());
        // Renumbering reuses the cached encoding but writes the new index.
        QVERIFY(renumbered.toJsonText().find("\"index\":9") != std::string::npos);
        // The original still writes its own index 0, so the copy's new index does not reach it.
        QVERIFY(item.toJsonText().find("\"index\":0") != std::string::npos);
    }

    // An entry's picture, board and formatted form are held together apart from the rest:
    // changing one keeps the others, and an entry left with none reads as having none.
    void copyWithKeepsTheOther_data() {
        QTest::addColumn<QString>("image"); // empty: none
        QTest::addColumn<QString>("board");
        QTest::addColumn<int>("change"); // 0: pin to "n", 1: unpin, 2: picture "p2", 3: plain
        QTest::addColumn<QString>("imageAfter");
        QTest::addColumn<QString>("boardAfter");
        // none is a null QString; given turns it, like any empty string, into an absent optional.
        const QString none;
        // Each change must leave the other two parts as they were: pinning or unpinning keeps a
        // picture, giving a picture keeps the board, and dropping the formatting keeps the board.
        QTest::newRow("picture pinned") << "p" << none << 0 << "p"
                                        << "n";
        QTest::newRow("pinned picture unpinned") << "p"
                                                 << "b" << 1 << "p" << none;
        QTest::newRow("pinned entry given a picture") << none << "b" << 2 << "p2"
                                                      << "b";
        QTest::newRow("pinned text unpinned") << none << "b" << 1 << none << none;
        QTest::newRow("plain text pinned") << none << none << 0 << none << "n";
        QTest::newRow("pinned text without its formatting") << none << "b" << 3 << none << "b";
        QTest::newRow("text without its formatting") << none << none << 3 << none << none;
    }
    void copyWithKeepsTheOther() {
        QFETCH(QString, image);
        QFETCH(QString, board);
        QFETCH(int, change);
        QFETCH(QString, imageAfter);
        QFETCH(QString, boardAfter);
        const auto given = [](const QString& s) {
            return s.isEmpty() ? std::nullopt : std::optional<QString>(s);
        };
        // Entries with a picture get no html and those without get "<i>x</i>", so every row with
        // change 3 starts with formatting to drop.
        const ClipboardItem item({.id = QStringLiteral("a"),
                                  .text = QStringLiteral("x"),
                                  .imageUrl = given(image),
                                  .html = image.isEmpty()
                                              ? std::optional<QString>(QStringLiteral("<i>x</i>"))
                                              : std::nullopt,
                                  .boardId = given(board)});
        ClipboardItemChanges changes;
        if (change == 0)
            changes.boardId = QStringLiteral("n");
        else if (change == 1)
            changes.clearBoardId = true;
        else if (change == 2)
            changes.imageUrl = QStringLiteral("p2");
        else
            changes.clearHtml = true;
        const ClipboardItem changed = item.copyWith(changes);
        // html survives every change except clearHtml.
        QCOMPARE(changed.html(), change == 3 ? std::nullopt : item.html());
        QCOMPARE(changed.imageUrl(), given(imageAfter));
        QCOMPARE(changed.boardId(), given(boardAfter));
        // copyWith returns a new entry and leaves item as it was.
        QCOMPARE(item.imageUrl(), given(image)); // the original is untouched
        QCOMPARE(item.boardId(), given(board));
        // Rebuilding from fields() gives an equal entry, so fields() carries everything that
        // equality compares.
        QCOMPARE(changed, ClipboardItem(changed.fields()));
    }

    void publicMeta() {
        // An entry with only id and sourceApp exposes just sourceApp; in neither case do id, time
        // or text appear.
        ClipboardItem bare({.id = QStringLiteral("a"), .sourceApp = QStringLiteral("Term")});
        QCOMPARE(bare.publicMeta(),
                 (OrderedStringMap{{QStringLiteral("sourceApp"), QStringLiteral("Term")}}));
        const ClipboardItem pinned =
            textItem(QStringLiteral("x")).copyWith({.boardId = QStringLiteral("b")});
        // Entries come in this order, with metadata before boardId, and the comparison includes
        // the order.
        QCOMPARE(pinned.publicMeta(),
                 (OrderedStringMap{{QStringLiteral("sourceApp"), QStringLiteral("Notes")},
                                   {QStringLiteral("metadata"), QStringLiteral("1 chars")},
                                   {QStringLiteral("boardId"), QStringLiteral("b")}}));
    }

    void relativeTime_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        // Thresholds traced by the rows: under 60 seconds, or a time in the future, gives "just
        // now"; then minutes up to 59:59; hours up to 23:59:59; "yesterday" from 24 to 47 hours;
        // days up to 6 days 23:59:59; at 7 days, the creation date in the locale's short form.
        QTest::newRow("future") << "en_US" << qint64(-300) << "just now";
        QTest::newRow("59 s") << "en_US" << qint64(59) << "just now";
        QTest::newRow("1 min") << "en_US" << qint64(60) << "1 minute ago";
        QTest::newRow("59 min") << "en_US" << qint64(59 * 60 + 59) << "59 minutes ago";
        QTest::newRow("1 h") << "en_US" << qint64(3600) << "1 hour ago";
        QTest::newRow("23 h") << "en_US" << qint64(23 * 3600 + 3599) << "23 hours ago";
        QTest::newRow("24 h") << "en_US" << qint64(24 * 3600) << "yesterday";
        QTest::newRow("47 h") << "en_US" << qint64(47 * 3600) << "yesterday";
        QTest::newRow("2 days") << "en_US" << qint64(48 * 3600) << "2 days ago";
        QTest::newRow("6 days") << "en_US" << qint64(6 * 86400 + 86399) << "6 days ago";
        QTest::newRow("a week") << "en_US" << qint64(7 * 86400) << "3/7/24";
        // In the reader's language, with its plural forms and its way of writing a date.
        QTest::newRow("de 1 min") << "de_DE" << qint64(60) << "vor 1 Minute";
        QTest::newRow("de 5 h") << "de_DE" << qint64(5 * 3600) << "vor 5 Stunden";
        QTest::newRow("de a week") << "de_DE" << qint64(7 * 86400) << "07.03.24";
        QTest::newRow("fr just now") << "fr_FR" << qint64(0) << "à l’instant";
        QTest::newRow("fr 1 h") << "fr_FR" << qint64(3600) << "il y a 1 heure";
        QTest::newRow("fr a week") << "fr_FR" << qint64(7 * 86400) << "07/03/2024";
        QTest::newRow("es 2 days") << "es_ES" << qint64(48 * 3600) << "hace 2 días";
        QTest::newRow("es a week") << "es_ES" << qint64(7 * 86400) << "7/3/24";
    }
    void relativeTime() {
        QFETCH(QString, locale);
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        // The row's locale is installed, and the scope guard puts the C locale back when the
        // function returns, including an early return from a failed QCOMPARE, so later rows start
        // from it.
        AppTranslations::install(QLocale(locale));
        const auto english = qScopeGuard([] { AppTranslations::install(QLocale::c()); });
        // Created at 23:30 local on 7 March (04:30 UTC on the 8th): the date is the local one.
        const ClipboardItem item(
            {.id = QStringLiteral("a"),
             .createdAt = *DateTime::parseIso(std::string_view("2024-03-07T23:30:00"))});
        // secondsAgo is scaled to microseconds; a negative value puts now before the creation
        // time.
        const DateTime now = item.createdAt().addMicroseconds(secondsAgo * 1'000'000);
        QCOMPARE(item.timestamp(now), expected);
    }

    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matchesText");
        QTest::addColumn<bool>("matchesLink");
        QTest::addColumn<bool>("matchesImage");
        // A blank query matches every entry. Type names match in any case. "chars notes" spans the
        // text entry's metadata "17 chars" and its app "Notes" across the joining space. The image
        // entry matches its size in metadata but not its file path.
        QTest::newRow("blank") << "   " << true << true << true;
        QTest::newRow("kind word any case") << "LiNk" << false << true << false;
        QTest::newRow("image kind") << "image" << false << false << true;
        QTest::newRow("across fields") << "chars notes" << true << false << false;
        QTest::newRow("surrounding spaces, case") << "  HELLO wo " << true << false << false;
        QTest::newRow("url") << "example.org" << false << true << false;
        QTest::newRow("image size") << "640 x 480" << false << false << true;
        QTest::newRow("never the image path") << "clipboard_images" << false << false << false;
        // Case folding reaches beyond Latin: the upper-case Greek query finds the lower-case word
        // in the text.
        QTest::newRow("non-latin") << "ΣΟΦΊΑ" << true << false << false;
        QTest::newRow("no match") << "zebra" << false << false << false;
    }
    void search() {
        QFETCH(QString, query);
        // The text entry has 17 characters, so its metadata is "17 chars"; the link repeats the
        // domain in url, text and metadata, and the image has only a path and a size.
        const ClipboardItem text = textItem(QStringLiteral("Hello World σοφία"));
        const ClipboardItem link({.id = QStringLiteral("l"),
                                  .type = ClipboardItemType::Link,
                                  .sourceApp = QStringLiteral("Firefox"),
                                  .url = QStringLiteral("https://example.org"),
                                  .text = QStringLiteral("https://example.org"),
                                  .metadata = QStringLiteral("example.org")});
        const ClipboardItem image(
            {.id = QStringLiteral("i"),
             .type = ClipboardItemType::Image,
             .sourceApp = QStringLiteral("GIMP"),
             .imageUrl = QStringLiteral("/home/u/.local/share/quillet/clipboard_images/i.png"),
             .metadata = QStringLiteral("640 x 480")});
        // QTEST compares each result with the named column of the current row.
        QTEST(text.matchesSearch(query), "matchesText");
        QTEST(link.matchesSearch(query), "matchesLink");
        QTEST(image.matchesSearch(query), "matchesImage");
    }

    // Typing on refines the last answer; any other change searches the whole list again, so the
    // session always answers as the plain filter does.
    void searchSessionAnswersAsTheFilter() {
        // All entries come from textItem and share id "a", so results are compared by text instead
        // of by id.
        QList<ClipboardItem> items{
            textItem(QStringLiteral("alpha")), textItem(QStringLiteral("alphabet")),
            textItem(QStringLiteral("beta")), textItem(QStringLiteral("Alpine"))};
        ClipboardSearchSession session;
        const auto texts = [](const QList<ClipboardItem>& list) {
            QStringList out;
            for (const auto& item : list)
                out << *item.text();
            return out;
        };
        // The sequence extends the query, deletes a character, switches to an unrelated query,
        // adds leading spaces and upper case, changes the front so the query is no extension,
        // clears it and types it again.
        const QStringList typed{
            QStringLiteral("a"),     QStringLiteral("al"),   QStringLiteral("alp"),
            QStringLiteral("alph"),  QStringLiteral("alp"),  QStringLiteral("be"),
            QStringLiteral("  BET"), QStringLiteral("lpha"), // then typed at the front
            QStringLiteral("alpha"), QStringLiteral(""),     QStringLiteral("alpha")};
        for (const QString& query : typed)
            QCOMPARE(texts(session.filter(ClipboardItemSelection(items), true, query).toList()),
                     texts(filterClipboardItems(items, true, query)));
        // The list changes (a new copy arrives): the session must not reuse stale matches.
        items.prepend(textItem(QStringLiteral("alphanumeric")));
        const ClipboardItemSelection all(items);
        QCOMPARE(texts(session.filter(all, true, u"alpha").toList()),
                 texts(filterClipboardItems(items, true, u"alpha")));
        // Other entries of the same list (another board): nor then.
        const ClipboardItemSelection some(items, {1, 3});
        QCOMPARE(texts(session.filter(some, true, u"alph").toList()),
                 QStringList{QStringLiteral("alpha")});
        // With searching off, the session returns the whole selection, as filterClipboardItems
        // returns its input.
        QCOMPARE(session.filter(all, false, u"alpha").size(), items.size());
    }

    // A large random history in mixed scripts and cases: the indexed search answers every query
    // exactly as the plain definition (the lower-cased fields, joined by spaces, contain the
    // lower-cased, trimmed query), searched whole or, as typing does, among the matches of the
    // query's first half or of every shorter start of it. Words stand next to each other and
    // apart, in long ASCII stretches and beside characters whose lower case is not one unit for
    // one; queries span the fields. The history is long enough to be searched in two halves.
    void indexedSearchEqualsThePlainFilter() {
        // The fixed seed gives the same history and queries on every run, so a failure repeats.
        QRandomGenerator rng(7);
        QStringList pieces{"a", "b", "ab", "Ab",   "cl", "CLIP", "board", "é", "É", "ß", "ẞ",
                           "σ", "Σ", "ς",  "日本", "😀",  " ",    "\n",    "-", "İ", "K"};
        // The Kelvin sign (lower case: k), words next to each other, long ASCII stretches.
        pieces += QStringList{"\u212A",
                              "’s",
                              "café",
                              "STRASSE",
                              "Straße",
                              "clipboard ",
                              "history ",
                              "hist",
                              "d h",
                              " clipboard history ",
                              "text long enough for a block "};
        // Joins between zero and maxPieces random pieces, so an empty string is possible.
        const auto randomText = [&](int maxPieces) {
            QString out;
            const int n = int(rng.bounded(maxPieces + 1));
            for (int i = 0; i < n; ++i)
                out += pieces[int(rng.bounded(pieces.size()))];
            return out;
        };
        QList<ClipboardItem> items;
        QStringList plain; // the definition, per entry
        // 30000 entries of a random type among the first three kinds; about one in three gets a
        // url and about one in 200 gets a text of up to 300 pieces.
        for (int i = 0; i < 30000; ++i) {
            ClipboardItemFields f;
            f.id = QString::number(i);
            f.type = ClipboardItemType(rng.bounded(3));
            f.sourceApp = randomText(2);
            // Some texts long enough to be read a stretch at a time.
            f.text = randomText(rng.bounded(200) == 0 ? 300 : 40);
            if (rng.bounded(3) == 0)
                f.url = randomText(6);
            f.metadata = randomText(3);
            QStringList parts;
            // The parts are collected in the definition's order and copied before f is moved into
            // the item, so f is not read after the move; preview is never set here, so it is
            // skipped.
            for (const auto* part : {&f.text, &f.url, &f.metadata, &f.preview})
                if (*part)
                    parts << **part;
            parts << f.sourceApp << clipboardItemTypeName(f.type);
            const ClipboardItem item(std::move(f));
            plain << parts.join(QLatin1Char(' ')).toLower();
            items << item;
        }
        const ClipboardItemSelection all(items);
        std::vector<quint32> onBoard;
        // The board holds every entry whose position is not a multiple of five, four in five, and
        // board results are checked against the same definition restricted to them.
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i % 5 != 0)
                onBoard.push_back(quint32(i));
        }
        const ClipboardItemSelection board(items, onBoard);
        for (int q = 0; q < 300; ++q) {
            // The kind of query depends on q: when q % 3 is 0, a slice of a stored text,
            // upper-cased for odd q; when q % 6 is 4, a slice of an entry's joined fields that may
            // cross a field boundary; otherwise up to q % 7 + 1 random pieces.
            QString query = randomText(q % 7 + 1);
            if (q % 3 == 0) { // a piece of a stored text, in another case
                const QString source = *items[int(rng.bounded(items.size()))].text();
                // An empty source gives an empty query, and by the definition that query finds
                // every entry.
                const int at = source.isEmpty() ? 0 : int(rng.bounded(source.size()));
                query = source.mid(at, int(rng.bounded(1, 12)));
                query = q % 2 ? query.toUpper() : query;
            } else if (q % 3 == 1 && q % 2 == 0) { // a piece of the whole, across its parts
                const QString& source = plain[int(rng.bounded(plain.size()))];
                const int at = source.isEmpty() ? 0 : int(rng.bounded(source.size()));
                query = source.mid(at, int(rng.bounded(1, 24)));
            }
            // The expected lists come from a linear scan of plain with the trimmed, lower-cased
            // query, so they keep the order of the history.
            const QString lowered = query.trimmed().toLower();
            QStringList expected;
            QStringList expectedOnBoard; // among the entries not at a multiple of five
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (plain[i].contains(lowered)) {
                    expected << items[i].id();
                    if (i % 5 != 0)
                        expectedOnBoard << items[i].id();
                }
            }
            QStringList found;
            for (const ClipboardItem& item : filterClipboardItems(items, true, query))
                found << item.id();
            ClipboardSearchSession session;
            // Each session first searches the query's first half, so the full query is answered by
            // refining that earlier answer.
            session.filter(all, true, QStringView(query).left(query.size() / 2));
            QStringList typed;
            for (const ClipboardItem& item : session.filter(all, true, query).toList())
                typed << item.id();
            session.filter(board, true, QStringView(query).left(query.size() / 2));
            QStringList typedOnBoard;
            for (const ClipboardItem& item : session.filter(board, true, query).toList())
                typedOnBoard << item.id();
            // Typed a character at a time, each keystroke refining the one before.
            QStringList keyByKey;
            // The same, each keystroke answered only in part (a few matches, or a few hundred
            // entries searched) and searched on a little after some: the part shown is the first
            // matches, and the answer ends whole.
            QStringList firstPart;
            QStringList inParts;
            if (q % 4 == 0) {
                ClipboardSearchSession typing;
                ClipboardSearchSession partly;
                ClipboardItemSelection last;
                // n runs from 0 to the full length, so the empty query is searched first and each
                // later step adds one character.
                for (qsizetype n = 0; n <= query.size(); ++n) {
                    last = typing.filter(all, true, QStringView(query).left(n));
                    // firstPart records what the limited answer shows at the last keystroke;
                    // searchOn runs only after odd lengths short of the end, and finish then
                    // completes the last query, after which isComplete must hold.
                    const ClipboardItemSelection part =
                        partly.filter(all, true, QStringView(query).left(n), {4, 600});
                    if (n == query.size()) {
                        for (const ClipboardItem& item : part.toList())
                            firstPart << item.id();
                    } else if (n % 2) {
                        partly.searchOn(900);
                    }
                }
                for (const ClipboardItem& item : last.toList())
                    keyByKey << item.id();
                for (const ClipboardItem& item : partly.finish().toList())
                    inParts << item.id();
                QVERIFY(partly.isComplete());
            }
            // The failure message gives the query and the two counts, not the ids.
            const auto summary = [&query, &expected](const QStringList& got) {
                return QStringLiteral("query \"%1\": %2 found, %3 expected")
                    .arg(query)
                    .arg(got.size())
                    .arg(expected.size());
            };
            QVERIFY2(found == expected, qPrintable(summary(found)));
            QVERIFY2(typed == expected, qPrintable(summary(typed)));
            QVERIFY2(typedOnBoard == expectedOnBoard, qPrintable(summary(typedOnBoard)));
            if (q % 4 == 0) {
                QVERIFY2(keyByKey == expected, qPrintable(summary(keyByKey)));
                QVERIFY2(inParts == expected, qPrintable(summary(inParts)));
                // The limited answer must be the leading part of the full one, in the same order.
                QVERIFY2(firstPart == expected.mid(0, firstPart.size()),
                         qPrintable(summary(firstPart)));
            }
        }
    }

    // The compact text compares characters, whichever form each entry holds it in.
    void sameTextComparesCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("otherText");
        QTest::addColumn<QString>("otherApp");
        QTest::addColumn<bool>("same");
        // Rows vary the app as well as the text: equal texts count as the same even when the apps
        // differ, while a case difference or a mere prefix does not.
        QTest::newRow("both Latin-1") << "café"
                                      << "Notes"
                                      << "café"
                                      << "Code" << true;
        QTest::newRow("one held wide") << "café"
                                       << "Σημειώσεις"
                                       << "café"
                                       << "Notes" << true;
        QTest::newRow("both wide") << "日本"
                                   << "Notes"
                                   << "日本"
                                   << "Σ" << true;
        QTest::newRow("case differs") << "Café"
                                      << "Σ"
                                      << "café"
                                      << "Notes" << false;
        QTest::newRow("byte order mark first") << "\uFEFFcafé’"
                                               << "Notes"
                                               << "\uFEFFcafé’"
                                               << "Σ" << true;
        QTest::newRow("prefix") << "caf"
                                << "Notes"
                                << "café"
                                << "Σ" << false;
    }
    void sameTextComparesCharacters() {
        QFETCH(QString, text);
        QFETCH(QString, app);
        QFETCH(QString, otherText);
        QFETCH(QString, otherApp);
        QFETCH(bool, same);
        const ClipboardItem a = textItem(text, app);
        const ClipboardItem b = textItem(otherText, otherApp);
        // Checked both ways round; the stored text and app then read back as given.
        QCOMPARE(a.sameText(b), same);
        QCOMPARE(b.sameText(a), same);
        QCOMPARE(a.text(), text);
        QCOMPARE(b.sourceApp(), otherApp);
    }

    void filterKeepsOrderAndReturnsInputWhenIdle() {
        const QList<ClipboardItem> items{textItem(QStringLiteral("alpha")),
                                         textItem(QStringLiteral("beta")),
                                         textItem(QStringLiteral("alphabet"))};
        // Equal constData pointers show that the input list itself comes back, sharing its data,
        // when searching is off or the query is blank.
        QVERIFY(filterClipboardItems(items, false, u"alpha").constData() == items.constData());
        QVERIFY(filterClipboardItems(items, true, u"  ").constData() == items.constData());
        // Matching ignores case and keeps the input order: "alpha" then "alphabet", skipping
        // "beta".
        const auto found = filterClipboardItems(items, true, u"ALPHA");
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0].text(), QStringLiteral("alpha"));
        QCOMPARE(found[1].text(), QStringLiteral("alphabet"));
    }
};

// The guiless main provides a QCoreApplication without a GUI; the moc include supplies the
// Q_OBJECT code for the test class declared in this .cpp.
QTEST_GUILESS_MAIN(TestClipboardItem)
#include "tst_clipboarditem.moc"
