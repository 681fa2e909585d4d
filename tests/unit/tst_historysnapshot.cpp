// The snapshot of the history beside the database: a start reads the entries from it only while
// it matches the database exactly, and reads the database whole otherwise.
#include "WaitFor.h"
#include "services/SqliteHistoryStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include <sqlite3.h>

using namespace quillet;

// Lets HistoryChanges be a QTest data column and come back through QFETCH.
Q_DECLARE_METATYPE(HistoryChanges)

namespace {

// One fixed instant shared by the entries, parsed once.
const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));

ClipboardItem entry(const QString& id, std::optional<QString> text) {
    return ClipboardItem({.id = id, .createdAt = kNow, .text = std::move(text)});
}

// Entries of every shape a block takes: Latin-1 and UTF-8, parts absent or empty, long.
std::vector<ClipboardItem> mixedEntries() {
    std::vector<ClipboardItem> items;
    items.push_back(entry(QStringLiteral("latin"), QStringLiteral("caf\u00e9 au lait")));
    items.push_back(
        entry(QStringLiteral("utf8"),
              QStringLiteral("\u201cquoted\u201d \u2014 \u65e5\u672c\u8a9e \U0001F600")));
    items.push_back(entry(QStringLiteral("empty"), QString()));
    // "line of text " repeated 800 times is 10400 characters.
    items.push_back(entry(QStringLiteral("long"), QStringLiteral("line of text ").repeated(800)));
    items.push_back(ClipboardItem({.id = QStringLiteral("link"),
                                   .type = ClipboardItemType::Link,
                                   .createdAt = kNow,
                                   .sourceApp = QStringLiteral("Firefox \u00e9dition"),
                                   .preview = QStringLiteral("Example page"),
                                   .url = QStringLiteral("https://example.org/\u00fc"),
                                   .metadata = QStringLiteral("{\"title\":\"t\"}"),
                                   .boardId = QStringLiteral("board-1")}));
    // Created in the local zone and given an update time, so both the zone and updatedAt must
    // survive a snapshot.
    items.push_back(ClipboardItem({.id = QStringLiteral("synced"),
                                   .createdAt = kNow.toLocal(),
                                   .text = QStringLiteral("from another device"),
                                   .originDeviceId = QStringLiteral("device-\u00e9"),
                                   .updatedAt = kNow}));
    items.push_back(ClipboardItem({.id = QStringLiteral("image"),
                                   .type = ClipboardItemType::Image,
                                   .createdAt = kNow,
                                   .imageUrl = QStringLiteral("/tmp/shot.png")}));
    items.push_back(ClipboardItem({.id = QStringLiteral("formatted"),
                                   .createdAt = kNow,
                                   .text = QStringLiteral("bold \u00e9"),
                                   .html = QStringLiteral("<b>bold</b> \u00e9")}));
    items.push_back(ClipboardItem({.id = QStringLiteral("files"),
                                   .type = ClipboardItemType::Files,
                                   .createdAt = kNow,
                                   .text = QStringLiteral("/tmp/a b.txt"),
                                   .files = QStringLiteral("cut\nfile:///tmp/a%20b.txt")}));
    items.push_back(ClipboardItem({.id = QStringLiteral("selected"),
                                   .createdAt = kNow,
                                   .text = QStringLiteral("selected with the mouse"),
                                   .fromSelection = true}));
    return items;
}

// Collects the entries in the order readAll hands them over, which the tests below expect newest
// first.
QList<ClipboardItem> readAll(SqliteHistoryStore& store) {
    QList<ClipboardItem> items;
    store.readAll([&items](ClipboardItem item) { items.append(std::move(item)); });
    return items;
}

// A store over `path` whose snapshot has been written from what it holds.
void writeSnapshot(const QString& path, const std::vector<ClipboardItem>& items) {
    SqliteHistoryStore store(path);
    store.open();
    // Order matters: the entries go in, a read finds no snapshot and starts one, and
    // waitForSnapshot lets that write finish before the store is destroyed at the end of the
    // function.
    testing::waitFor(store.apply({.upserts = items}));
    readAll(store); // a read without a snapshot writes one
    store.waitForSnapshot();
}

// Runs one statement over a connection of its own, as another program (an earlier version) would.
void runSql(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    // Changes made here go straight to the database file, not through any SqliteHistoryStore.
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Overwrites eight bytes of the file at `offset` (from its end when negative) with `value`.
void patch(const QString& path, qint64 offset, qint64 value) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Example: offset -8 overwrites the last eight bytes; the value is written in the machine's
    // byte order.
    QVERIFY(file.seek(offset >= 0 ? offset : file.size() + offset));
    QCOMPARE(file.write(reinterpret_cast<const char*>(&value), sizeof value), qint64(8));
}

qint64 readField(const QString& path, qint64 offset) {
    QFile file(path);
    // -1 when the file cannot be opened or the offset reached; the eight bytes are read in the
    // machine's byte order.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return -1;
    qint64 value = -1;
    file.read(reinterpret_cast<char*>(&value), sizeof value);
    return value;
}

} // namespace

class TestHistorySnapshot final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A later start takes every entry from the snapshot, and the entries are those the database
    // gives: every field, and what a search finds in them.
    void laterStartReadsTheSameEntries() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.sqlite3"));
        writeSnapshot(path, mixedEntries());
        // The snapshot sits beside the database, named after it with -snapshot appended.
        const QString snapshot = path + QStringLiteral("-snapshot");
        QVERIFY(QFile::exists(snapshot));
        // Every permission bit other than read and write for the owner must be clear.
        QCOMPARE(QFile::permissions(snapshot) &
                     ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());

        // A second store on the same file must take its entries from the snapshot and must not
        // judge it stale.
        SqliteHistoryStore store(path);
        store.open();
        const QList<ClipboardItem> fromSnapshot = readAll(store);
        QVERIFY(store.snapshotUsed());
        QVERIFY(!store.snapshotStale());
        QList<ClipboardItem> fromDatabase;
        // readOnly reads the database itself, the reference the snapshot's entries must match one
        // for one and in order.
        SqliteHistoryStore::readOnly(
            path, [&fromDatabase](ClipboardItem item) { fromDatabase.append(std::move(item)); });
        QCOMPARE(fromSnapshot.size(), qsizetype(mixedEntries().size()));
        QCOMPARE(fromSnapshot.size(), fromDatabase.size());
        for (qsizetype i = 0; i < fromSnapshot.size(); ++i) {
            const ClipboardItem& mapped = fromSnapshot[i];
            const ClipboardItem& read = fromDatabase[i];
            // Besides ==, the text fields and a five-character text prefix are compared one by
            // one, so a failure names the field.
            QVERIFY2(mapped == read, qPrintable(read.id()));
            QCOMPARE(mapped.text(), read.text());
            QCOMPARE(mapped.url(), read.url());
            QCOMPARE(mapped.preview(), read.preview());
            QCOMPARE(mapped.metadata(), read.metadata());
            QCOMPARE(mapped.textPrefix(5), read.textPrefix(5));
        }
        // The searches run on entries from the snapshot: CAFÉ must find café, the CJK pair must be
        // found, "text line" only where the repeated phrase puts the words together, upper-case Ü
        // the ü in the link's URL, and firefox the source app.
        const auto found = [&fromSnapshot](const QString& query) {
            QStringList ids;
            for (const ClipboardItem& item : fromSnapshot) {
                if (item.matchesSearch(ClipboardSearchQuery(query)))
                    ids << item.id();
            }
            return ids;
        };
        QCOMPARE(found(QStringLiteral("CAF\u00c9")), QStringList{QStringLiteral("latin")});
        QCOMPARE(found(QStringLiteral("\u672c\u8a9e")), QStringList{QStringLiteral("utf8")});
        QCOMPARE(found(QStringLiteral("text line")), QStringList{QStringLiteral("long")});
        QCOMPARE(found(QStringLiteral("example.org/\u00dc")), QStringList{QStringLiteral("link")});
        QCOMPARE(found(QStringLiteral("firefox")), QStringList{QStringLiteral("link")});
        QVERIFY(found(QStringLiteral("absent")).isEmpty());
    }

    // Any change to the entries after the snapshot was written, by this program or by another
    // one, makes a start read the database instead.
    void changedEntriesAreReadFromTheDatabase_data() {
        QTest::addColumn<HistoryChanges>("changes");
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QStringList>("expected"); // "id:text", newest first
        QTest::addColumn<bool>("stale");
        // Both entries as the snapshot holds them; b was written after a and so comes first.
        const QStringList unchanged{QStringLiteral("b:second"), QStringLiteral("a:first")};
        QTest::addRow("text replaced")
            << HistoryChanges{.upserts = {entry(QStringLiteral("a"), QStringLiteral("edited"))}}
            << QByteArray() << QStringList{QStringLiteral("b:second"), QStringLiteral("a:edited")}
            << true;
        QTest::addRow("entry removed")
            << HistoryChanges{.removals = {QStringLiteral("b")}} << QByteArray()
            << QStringList{QStringLiteral("a:first")} << true;
        QTest::addRow("entry added")
            << HistoryChanges{.upserts = {entry(QStringLiteral("c"), QStringLiteral("third"))}}
            << QByteArray() << (QStringList{QStringLiteral("c:third")} + unchanged) << true;
        QTest::addRow("text changed by another program")
            << HistoryChanges{} << QByteArray("UPDATE entries SET text = 'other' WHERE id = 'a'")
            << QStringList{QStringLiteral("b:second"), QStringLiteral("a:other")} << true;
        // Another program empties the table and inserts one row by hand.
        QTest::addRow("rows replaced by another program")
            << HistoryChanges{}
            << QByteArray("DELETE FROM entries; INSERT INTO entries(position, id, type, "
                          "created_at, created_utc, source_app, text) "
                          "VALUES(1, 'a', 'text', 0, 1, 'Unknown', 'new')")
            << QStringList{QStringLiteral("a:new")} << true;
    }
    void changedEntriesAreReadFromTheDatabase() {
        QFETCH(HistoryChanges, changes);
        QFETCH(QByteArray, sql);
        QFETCH(QStringList, expected);
        QFETCH(bool, stale);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.sqlite3"));
        // The snapshot holds two entries; a second store then applies the row's change and is
        // destroyed, and only after that does the row's SQL, if any, run on its own connection.
        writeSnapshot(path, {entry(QStringLiteral("a"), QStringLiteral("first")),
                             entry(QStringLiteral("b"), QStringLiteral("second"))});
        {
            SqliteHistoryStore store(path);
            store.open();
            testing::waitFor(store.apply(changes));
        }
        if (!sql.isEmpty())
            runSql(path, sql.constData());
        SqliteHistoryStore store(path);
        store.open();
        QStringList got;
        for (const ClipboardItem& item : readAll(store))
            got << item.id() + QLatin1Char(':') + item.text().value_or(QString());
        // The entries match what the database now holds, and since every row changes them after
        // the snapshot, stale is true in all rows and the snapshot goes unused.
        QCOMPARE(got, expected);
        QCOMPARE(store.snapshotUsed(), !stale);
        // The read wrote a new snapshot, which the next start uses.
        store.waitForSnapshot();
        // A third start on the unchanged database takes every entry from the new snapshot.
        SqliteHistoryStore again(path);
        again.open();
        QCOMPARE(readAll(again).size(), expected.size());
        QVERIFY(again.snapshotUsed());
    }

    // A removed text, or a cleared history, leaves no copy in a snapshot behind: the snapshot
    // goes at once, and the one written next holds what is left.
    void removedTextsLeaveTheSnapshot_data() {
        QTest::addColumn<HistoryChanges>("changes");
        QTest::addColumn<bool>("kept"); // whether the next snapshot holds the other entry
        // Removing s leaves k for the next snapshot; clearing the history leaves nothing.
        QTest::addRow("entry removed") << HistoryChanges{.removals = {QStringLiteral("s")}} << true;
        QTest::addRow("history cleared") << HistoryChanges{.removeAll = true} << false;
    }
    void removedTextsLeaveTheSnapshot() {
        QFETCH(HistoryChanges, changes);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.sqlite3"));
        const QString snapshot = path + QStringLiteral("-snapshot");
        writeSnapshot(path, {entry(QStringLiteral("k"), QStringLiteral("kept-text")),
                             entry(QStringLiteral("s"), QStringLiteral("secret-text"))});
        // The snapshot's bytes, or an empty array when there is no snapshot.
        const auto contents = [&snapshot] {
            QFile file(snapshot);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // The first snapshot holds the text as plain bytes, so the later checks for its absence
        // mean something.
        QVERIFY(contents().contains("secret-text"));
        {
            SqliteHistoryStore store(path);
            store.open();
            testing::waitFor(store.apply(changes));
            store.waitForSnapshot();
            // Once the change is applied and any snapshot write has finished, neither the snapshot
            // nor its .new file exists.
            QVERIFY(!QFile::exists(snapshot));
            QVERIFY(!QFile::exists(snapshot + QStringLiteral(".new")));
        }
        // The next start reads the database and writes the snapshot again, without the text.
        SqliteHistoryStore again(path);
        again.open();
        QCOMPARE(readAll(again).size(), qsizetype(kept ? 1 : 0));
        // With no snapshot on disk this start reads the database, then writes a new snapshot from
        // what is left.
        QVERIFY(!again.snapshotUsed());
        again.waitForSnapshot();
        QVERIFY(!contents().contains("secret-text"));
        // After a clear the snapshot holds neither text; contents() is also empty if no snapshot
        // was written, and both checks still hold.
        QCOMPARE(contents().contains("kept-text"), kept);
    }

    // A snapshot damaged in any way is not read: the entries come from the database, whole.
    void damagedSnapshotIsNotRead_data() {
        QTest::addColumn<qint64>("offset"); // into the file; a record's field: index + 80 * k + f
        QTest::addColumn<bool>("inRecord");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("truncateTo"); // -1: not truncated
        // truncateTo -2 cuts the last byte, 0 or more resizes the file to that length, and -1
        // keeps the size and patches eight bytes instead; 1 << 40 lies far past the end of any
        // snapshot written here.
        QTest::addRow("cut short by a byte") << qint64(0) << false << qint64(0) << qint64(-2);
        QTest::addRow("cut to a few bytes") << qint64(0) << false << qint64(0) << qint64(10);
        QTest::addRow("empty") << qint64(0) << false << qint64(0) << qint64(0);
        QTest::addRow("other generation") << qint64(48) << false << qint64(12345) << qint64(-1);
        QTest::addRow("count beyond the index")
            << qint64(56) << false << qint64(1'000'000) << qint64(-1);
        QTest::addRow("index beyond the file")
            << qint64(64) << false << (qint64(1) << 40) << qint64(-1);
        QTest::addRow("block beyond the file")
            << qint64(16) << true << (qint64(1) << 40) << qint64(-1);
        QTest::addRow("block inside the header") << qint64(16) << true << qint64(8) << qint64(-1);
        QTest::addRow("text longer than the file")
            << qint64(24) << true << (qint64(1) << 40) << qint64(-1);
        // The value is worked out in the test: the text length at record offset 24, plus one,
        // written at record offset 32.
        QTest::addRow("part longer than the text")
            << qint64(32) << true << qint64(0) << qint64(-1); // the text's length + 1
        QTest::addRow("bitmap of another size") << qint64(64) << true << qint64(3) << qint64(-1);
        QTest::addRow("another id") << qint64(8) << true << qint64(42) << qint64(-1);
        QTest::addRow("unknown flags") << qint64(96) << true << qint64(16) << qint64(-1);
        QTest::addRow("strings beyond the file")
            << qint64(104) << true << (qint64(1) << 40) << qint64(-1);
        // Both 32-bit halves of the value are 2^31 - 1, so either byte order gives the same two
        // lengths.
        QTest::addRow("id longer than the file") // with the type's length: both 2^31 - 1
            << qint64(112) << true << qint64(0x7fffffff7fffffff) << qint64(-1);
    }
    void damagedSnapshotIsNotRead() {
        QFETCH(qint64, offset);
        QFETCH(bool, inRecord);
        QFETCH(qint64, value);
        QFETCH(qint64, truncateTo);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.sqlite3"));
        writeSnapshot(path, mixedEntries());
        const QString snapshot = path + QStringLiteral("-snapshot");
        // One kind of damage per row: a cut, a header patch at a fixed offset, or a patch in the
        // first record, whose start is the eight-byte field at 64 plus the row's offset.
        if (truncateTo == -2)
            QVERIFY(QFile::resize(snapshot, QFileInfo(snapshot).size() - 1));
        else if (truncateTo >= 0)
            QVERIFY(QFile::resize(snapshot, truncateTo));
        else if (!inRecord)
            patch(snapshot, offset, value);
        else if (QByteArray(QTest::currentDataTag()) == "part longer than the text")
            patch(snapshot, readField(snapshot, 64) + offset,
                  readField(snapshot, readField(snapshot, 64) + 24) + 1);
        else
            patch(snapshot, readField(snapshot, 64) + offset, value);
        SqliteHistoryStore store(path);
        store.open();
        QStringList got;
        for (const ClipboardItem& item : readAll(store))
            got << item.id() + QLatin1Char(':') + item.text().value_or(QString());
        // The damaged snapshot must go unused, and every entry must still come back in the order
        // the database gives.
        QVERIFY(!store.snapshotUsed());
        QStringList expected;
        SqliteHistoryStore::readOnly(path, [&expected](ClipboardItem item) {
            expected << item.id() + QLatin1Char(':') + item.text().value_or(QString());
        });
        QCOMPARE(got.size(), qsizetype(mixedEntries().size()));
        QCOMPARE(got, expected);
    }
};

QTEST_GUILESS_MAIN(TestHistorySnapshot)
#include "tst_historysnapshot.moc"
