// The history database: the list's order kept by position, damaged files kept aside, the
// import of the earlier list, files private to their owner.
#include "DiskHistoryStack.h"
#include "EarlierLayoutDatabase.h"
#include "FakeHistoryStack.h"
#include "core/QuilletError.h"
#include "services/SqliteHistoryStore.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <mutex>
#include <stdexcept>

#include <sqlite3.h>

using namespace quillet;
using namespace quillet::testing;

// Registers HistoryChanges with Qt's meta-type system so QTest::addColumn and QFETCH can carry a
// whole change as a column of data-driven rows.
Q_DECLARE_METATYPE(HistoryChanges)

namespace {

// One fixed instant is shared by every built row, so an item written and read back compares equal
// field by field; the parse result is dereferenced without a check, so the literal must parse.
const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));

// Builds a text entry with the given id and body; the body defaults to "x", which is why stored
// rows print as "a:x".
ClipboardItem row(const char* id, const char* body = "x") {
    return ClipboardItem(
        {.id = QString::fromLatin1(id), .createdAt = kNow, .text = QString::fromLatin1(body)});
}

// The stored rows as "id:text", newest first.
QStringList rows(SqliteHistoryStore& store) {
    // Collects the rows through the store's own reader, so the order checked is the order readAll
    // visits.
    QStringList out;
    store.readAll([&out](ClipboardItem item) {
        // An entry with no text still yields a string: "id:" with nothing after the colon.
        out << item.id() + QLatin1Char(':') + item.text().value_or(QString());
    });
    return out;
}

// A row the conversion of an earlier database could not read, as it kept it.
struct KeptRow {
    qint64 position = 0;
    QByteArray id;
    QByteArray item;
};

// The rows kept unread in the database at `path`, in the list's order (empty when it cannot be
// read).
QList<KeptRow> keptUnreadable(const QString& path) {
    // Reads the side table over a separate raw SQLite connection, so the store's API never hides
    // what was actually kept.
    QList<KeptRow> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    // If the open or the prepare fails, the loop is skipped and the empty list is returned;
    // finalize and close still run, and SQLite accepts a null statement or handle in both.
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "SELECT position, id, item FROM unreadable_entries ORDER BY position",
                           -1, &select, nullptr) == SQLITE_OK) {
        // Copies each blob with its exact byte count before the next step can invalidate the
        // pointer, so a kept row compares byte for byte, embedded zeros included.
        const auto bytes = [select](int column) {
            return QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(select, column)),
                              sqlite3_column_bytes(select, column));
        };
        // ORDER BY position returns the kept rows in ascending list order, which the position
        // check in unreadableRowsAmongManyAreKeptInPlace relies on.
        while (sqlite3_step(select) == SQLITE_ROW)
            rows.append({sqlite3_column_int64(select, 0), bytes(1), bytes(2)});
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// Builds a text entry whose id and text are the same string, at kNow in local time; a row
// therefore prints as "e5:e5", which lets tests predict rows() output from ids alone.
ClipboardItem text(const QString& id) {
    return ClipboardItem({.id = id, .createdAt = kNow.toLocal(), .text = id});
}

} // namespace

// Qt Test suite for the SQLite history store and the stacks built on it; every slot works in its
// own temporary directory, so no database carries over between tests or data rows.
class TestHistoryStore final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row names one change applied after a, b and c were upserted in that order; the expected
    // list is what a fresh store reads back from the file.
    void changesKeepTheOrder_data() {
        QTest::addColumn<HistoryChanges>("change");
        QTest::addColumn<QStringList>("expected");
        // Starting from c, b, a (newest first).
        QTest::newRow("new entries go in front, the last one first")
            << HistoryChanges{.upserts = {row("d"), row("e")}}
            << QStringList{"e:x", "d:x", "c:x", "b:x", "a:x"};
        // An upsert of a stored id changes its content only; its place in the list is unchanged.
        QTest::newRow("a stored entry is replaced where it stands")
            << HistoryChanges{.upserts = {row("b", "pinned")}}
            << QStringList{"c:x", "b:pinned", "a:x"};
        // Within one change the removal runs before the upsert, so "a" is new again and goes in
        // front instead of keeping its old slot.
        QTest::newRow("removed, then stored again: in front")
            << HistoryChanges{.removals = {"a"}, .upserts = {row("a", "back")}}
            << QStringList{"a:back", "c:x", "b:x"};
        // "missing" names no stored row and is passed over without failing the change; f still
        // goes above b.
        QTest::newRow("removing the newest frees no place in front")
            << HistoryChanges{.removals = {"c", "missing"}, .upserts = {row("f")}}
            << QStringList{"f:x", "b:x", "a:x"};
        // removeAll runs before the upserts of the same change, so only z survives.
        QTest::newRow("everything removed first")
            << HistoryChanges{.removeAll = true, .upserts = {row("z")}} << QStringList{"z:x"};
        // Imports are applied before the removals and upserts of the same change: y is imported
        // and then removed, b's stored "x" wins over the imported "old", z lands below a, and d
        // goes on top.
        QTest::newRow("imports go below, stored ids keep their rows, before the change")
            << HistoryChanges{.removals = {"y"},
                              .upserts = {row("d")},
                              .imports = {row("b", "old"), row("y"), row("z")}}
            << QStringList{"d:x", "c:x", "b:x", "a:x", "z:x"};
    }
    // The first store is destroyed when its scope ends before the file is reopened, so the
    // comparison sees only what reached the disk, not anything an open instance holds in memory.
    void changesKeepTheOrder() {
        QFETCH(HistoryChanges, change);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.sqlite3"));
        {
            SqliteHistoryStore store(path);
            store.open();
            // Waiting on each apply keeps the seed and the change in order; the seed puts c on top
            // because later upserts go in front.
            testing::waitFor(store.apply({.upserts = {row("a"), row("b"), row("c")}}));
            testing::waitFor(store.apply(change));
        }
        SqliteHistoryStore reopened(path);
        reopened.open();
        QCOMPARE(rows(reopened), expected);
        // A healthy file must open without any notice to the user.
        QVERIFY(reopened.notice().isEmpty());
    }

    // What a sync service acknowledged is kept beside the entries: an older database gains the
    // table with its rows intact, marks outlive a reopen, and go with their entries.
    void syncMarksAreKeptBesideTheEntries() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.sqlite3"));
        {
            // Hand-builds a database of an older layout: entries and meta tables but no table for
            // sync marks, with one row holding only an id and one complete row.
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(
                         db,
                         "CREATE TABLE entries(position INTEGER PRIMARY KEY, id TEXT NOT "
                         "NULL UNIQUE, item TEXT NOT NULL);"
                         "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT);"
                         "INSERT INTO entries(id, item) VALUES('broken', '{\"id\":\"broken\"}');"
                         "INSERT INTO entries(id, item) VALUES('a', '{\"id\":\"a\",\"type\":"
                         "\"text\",\"createdAt\":\"2024-06-01T12:00:00.000Z\",\"sourceApp\":"
                         "\"Notes\",\"text\":\"x\"}');",
                         nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        // The target is an opaque key; marks written under it must be invisible under any other
        // string, as the check against "another target" shows.
        const QString target = QStringLiteral("https://project.example\nuser\nkey");
        {
            SqliteHistoryStore store(path);
            store.open();
            // Only "a" is listed; the row with just an id cannot be read as an entry and is set
            // aside instead.
            QCOMPARE(rows(store), QStringList{"a:x"});
            QVERIFY(store.readSyncMarks(target).isEmpty());
            testing::waitFor(store.apply({.upserts = {row("b"), row("c")}}));
            const auto mark = [](const char* id, const char* version, qint64 at) {
                return SyncMark{QString::fromLatin1(id), QByteArray(version), at};
            };
            // "gone" names no entry; after the reopen only three marks remain, so a mark for an id
            // without an entry is not kept.
            testing::waitFor(
                store.writeSyncMarks(target, {mark("a", "v1", 10), mark("b", "v2", 20),
                                              mark("c", "v3", 30), mark("gone", "v", 1)}));
            // A second write for "a" replaces its version and time, while the marks from the first
            // write for b and c stay.
            testing::waitFor(store.writeSyncMarks(target, {mark("a", "v4", 40)}));
        }
        SqliteHistoryStore reopened(path);
        reopened.open();
        QVERIFY(reopened.notice().isEmpty());
        QHash<QString, SyncMark> marks = reopened.readSyncMarks(target);
        // Three marks: a, b and c, with "gone" dropped.
        QCOMPARE(marks.size(), 3);
        QCOMPARE(marks.value(QStringLiteral("a")).version, QByteArray("v4"));
        QCOMPARE(marks.value(QStringLiteral("a")).pushedAtMicros, 40);
        QCOMPARE(marks.value(QStringLiteral("c")).version, QByteArray("v3"));
        QVERIFY(reopened.readSyncMarks(QStringLiteral("another target")).isEmpty());
        // The earlier version's entry came over field by field; the row it could not read is
        // kept as it was.
        QCOMPARE(rows(reopened), (QStringList{"c:x", "b:x", "a:x"}));
        // The row that could not be read survives in the side table with its original JSON bytes.
        const QList<KeptRow> kept = keptUnreadable(path);
        QVERIFY(!kept.isEmpty());
        QCOMPARE(kept.first().item, QByteArray("{\"id\":\"broken\"}"));
        // Removing an entry drops its mark too, and removeAll below clears every mark for the
        // target.
        testing::waitFor(reopened.apply({.removals = {"b"}}));
        QCOMPARE(reopened.readSyncMarks(target).keys().size(), 2);
        QVERIFY(!reopened.readSyncMarks(target).contains(QStringLiteral("b")));
        testing::waitFor(reopened.apply({.removeAll = true}));
        QVERIFY(reopened.readSyncMarks(target).isEmpty());
    }

    // A database of the earlier layout (one JSON text per row) is read as it is by a reader that
    // must not change it, and converted field by field when the program opens it: every field of
    // every kind of entry comes back equal, in the list's order.
    void earlierLayoutIsConvertedFieldByField() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.sqlite3"));
        // The entries cover the text, link, image and empty-text kinds and most optional fields,
        // with accented, CJK-free multilingual and astral-plane characters, local and UTC times
        // and microsecond offsets, so any loss in conversion shows up as an inequality.
        const QList<ClipboardItem> entries{
            ClipboardItem({.id = QStringLiteral("t"),
                           .createdAt = kNow.toLocal(),
                           .sourceApp = QStringLiteral("Terminal"),
                           .text = QStringLiteral("plain text"),
                           .metadata = QStringLiteral("10 characters"),
                           .originDeviceId = QStringLiteral("device-1"),
                           .boardId = QStringLiteral("board-1"),
                           .updatedAt = kNow.addMicroseconds(7)}),
            ClipboardItem(
                {.id = QStringLiteral("w"),
                 .createdAt = kNow,
                 .sourceApp = QStringLiteral("Caf\u00E9"),
                 .preview = QStringLiteral("Stra\u00DFe \u2014 \U0001F600"),
                 .text = QStringLiteral("Stra\u00DFe \u2014 \U0001F600 \u201Cquoted\u201D")}),
            ClipboardItem({.id = QStringLiteral("l"),
                           .type = ClipboardItemType::Link,
                           .createdAt = kNow.addMicroseconds(-5),
                           .url = QStringLiteral("https://example.com/caf\u00E9"),
                           .text = QStringLiteral("https://example.com/caf\u00E9")}),
            ClipboardItem({.id = QStringLiteral("i"),
                           .type = ClipboardItemType::Image,
                           .createdAt = kNow,
                           .imageUrl = QStringLiteral("/images/i.png"),
                           .metadata = QStringLiteral("640 x 480")}),
            ClipboardItem({.id = QStringLiteral("e"), .createdAt = kNow, .text = QString()}),
        };
        // Writes the entries in the layout with one JSON text per row, using the shared test
        // helper.
        testing::writeEarlierLayout(path, testing::earlierLayoutRows(entries));
        QList<ClipboardItem> readAsItIs;
        // readOnly reads the file in its current layout without converting it; it must report
        // success and yield every field equal.
        QVERIFY(SqliteHistoryStore::readOnly(
            path, [&readAsItIs](ClipboardItem item) { readAsItIs.append(std::move(item)); }));
        QCOMPARE(readAsItIs, entries);

        // Opening with a full store converts the file, and that conversion must raise no notice.
        SqliteHistoryStore store(path);
        store.open();
        QVERIFY(store.notice().isEmpty());
        QList<ClipboardItem> converted;
        // The converted rows must match the originals exactly and in the same order, and readAll
        // must return 0.
        QCOMPARE(store.readAll([&converted](ClipboardItem item) { converted.append(item); }), 0);
        QCOMPARE(converted, entries);
        // Entries written after the conversion read back as written.
        const ClipboardItem later({.id = QStringLiteral("n"),
                                   .createdAt = kNow.addMicroseconds(1),
                                   .text = QStringLiteral("\u00E9t\u00E9 \u4E2D\u6587")});
        testing::waitFor(store.apply({.upserts = {later}}));
        converted.clear();
        store.readAll([&converted](ClipboardItem item) { converted.append(item); });
        // After the conversion the file takes new writes: one more entry, placed first because a
        // new upsert goes in front.
        QCOMPARE(converted.size(), entries.size() + 1);
        QCOMPARE(converted.first(), later);
    }

    // A text's formatted form, a file manager's files and an entry's origin (the selection) are
    // kept in every layout a database may have: written by this version, added as columns to a
    // database of a layout before them (its rows intact, read before and after), and carried over
    // from the JSON rows of the earliest one.
    void laterColumnsAreKept_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("layout"); // 0: this one, 1: the one before the column, 2: JSON rows
        for (const char* column : {"html", "files", "origin"}) {
            QTest::addRow("%s, this layout", column) << QString::fromLatin1(column) << 0;
            QTest::addRow("%s, the layout before it", column) << QString::fromLatin1(column) << 1;
            QTest::addRow("%s, JSON rows", column) << QString::fromLatin1(column) << 2;
        }
    }
    void laterColumnsAreKept() {
        QFETCH(QString, column);
        QFETCH(int, layout);
        // The column under test decides which field the item carries: a file list with the Files
        // type, the selection origin flag, or formatted html.
        const bool files = column == QLatin1String("files");
        const bool origin = column == QLatin1String("origin");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.sqlite3"));
        ClipboardItemFields fields{
            .id = QStringLiteral("f"), .createdAt = kNow, .text = QStringLiteral("bold \u00E9")};
        if (files) {
            fields.type = ClipboardItemType::Files;
            fields.text = QStringLiteral("/tmp/caf\u00E9 menu.txt");
            // The files value is a cut line followed by a percent-encoded URL; it must come back
            // byte for byte.
            fields.files = QStringLiteral("cut\nfile:///tmp/caf%C3%A9%20menu.txt");
        } else if (origin) {
            fields.text = QStringLiteral("selected with the mouse");
            fields.fromSelection = true;
        } else {
            fields.html = QStringLiteral("<meta charset=\"utf-8\"><b>bold</b> \u00E9");
        }
        const ClipboardItem later(fields);
        const ClipboardItem plain = text(QStringLiteral("plain"));
        const auto userVersion = [&path] {
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(path).constData(), &db);
            sqlite3_stmt* read = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &read, nullptr);
            const int v = sqlite3_step(read) == SQLITE_ROW ? sqlite3_column_int(read, 0) : -1;
            sqlite3_finalize(read);
            sqlite3_close(db);
            return v;
        };
        QList<ClipboardItem> expected{plain};
        // For the JSON layout both items are written straight into the old rows, the later item
        // first; the other layouts start from a store that holds only the plain entry.
        if (layout == 2) {
            expected = {later, plain};
            testing::writeEarlierLayout(path, testing::earlierLayoutRows(expected));
        } else {
            SqliteHistoryStore store(path);
            store.open();
            testing::waitFor(store.apply({.upserts = {plain}}));
        }
        if (layout == 1) {
            // Each layout lacks the column it came before and those added after it.
            const char* earlier = origin  ? "ALTER TABLE entries DROP COLUMN origin; "
                                            "PRAGMA user_version=6"
                                  : files ? "ALTER TABLE entries DROP COLUMN origin; "
                                            "ALTER TABLE entries DROP COLUMN files; "
                                            "PRAGMA user_version=5"
                                          : "ALTER TABLE entries DROP COLUMN origin; "
                                            "ALTER TABLE entries DROP COLUMN files; "
                                            "ALTER TABLE entries DROP COLUMN html; "
                                            "PRAGMA user_version=4";
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, earlier, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
            QList<ClipboardItem> readAsItIs;
            // The older file must still read as it is, without conversion, before a full store
            // opens it.
            QVERIFY(SqliteHistoryStore::readOnly(
                path, [&readAsItIs](ClipboardItem item) { readAsItIs.append(std::move(item)); }));
            QCOMPARE(readAsItIs, expected);
        }
        {
            SqliteHistoryStore store(path);
            store.open();
            QVERIFY(store.notice().isEmpty());
            // In layouts 0 and 1 the item with the column is written after opening, so it goes in
            // front; in the JSON layout it was already first among the rows.
            if (layout != 2) {
                testing::waitFor(store.apply({.upserts = {later}}));
                expected.prepend(later);
            }
        }
        // Whatever layout the file started in, opening it leaves it at user_version 7.
        QCOMPARE(userVersion(), 7);
        SqliteHistoryStore reopened(path);
        reopened.open();
        QList<ClipboardItem> read;
        QCOMPARE(reopened.readAll([&read](ClipboardItem item) { read.append(std::move(item)); }),
                 0);
        QCOMPARE(read, expected);
        // The first entry carries the field under test; the plain last entry must read back with
        // html and files absent rather than empty, and with fromSelection false.
        QCOMPARE(read.first().html(), fields.html);
        QCOMPARE(read.first().files(), fields.files);
        QCOMPARE(read.first().type(), fields.type);
        QCOMPARE(read.first().fromSelection(), fields.fromSelection);
        QVERIFY(!read.last().fromSelection());
        QCOMPARE(read.last().html(), std::nullopt);
        QCOMPARE(read.last().files(), std::nullopt);
    }

    // A long earlier list, with rows that cannot be read scattered through it (at both ends and
    // side by side): every other row comes over in the list's order, and each unreadable one is
    // kept with its position and bytes.
    void unreadableRowsAmongManyAreKeptInPlace() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("h.sqlite3"));
        // Broken rows sit at both ends (1, 2 and 1300) and in adjacent runs (511 to 513), plus
        // 1024.
        const QList<int> broken{1, 2, 511, 512, 513, 1024, 1300};
        QStringList expected; // newest first
        std::vector<testing::EarlierLayoutRow> stored;
        for (int position = 1; position <= 1300; ++position) {
            const QString id = QStringLiteral("e%1").arg(position);
            // A broken row is JSON cut off right after the type key, so it cannot be parsed.
            const std::string json = broken.contains(position)
                                         ? "{\"id\":\"" + id.toStdString() + "\",\"type\":"
                                         : text(id).storedJsonText();
            if (!broken.contains(position))
                expected.prepend(id + QLatin1Char(':') + id);
            stored.push_back({position, id, json});
        }
        testing::writeEarlierLayout(path, stored);
        {
            SqliteHistoryStore store(path);
            store.open();
            QVERIFY(store.notice().isEmpty());
            QCOMPARE(rows(store), expected);
        }
        QList<int> keptPositions;
        for (const KeptRow& kept : keptUnreadable(path)) {
            keptPositions << int(kept.position);
            const QByteArray id = QStringLiteral("e%1").arg(kept.position).toUtf8();
            QCOMPARE(kept.id, id);
            // Each kept row holds its original id and the same truncated bytes that were stored.
            QCOMPARE(kept.item, "{\"id\":\"" + id + "\",\"type\":");
        }
        // Because keptUnreadable orders by position, the positions must equal the broken list
        // exactly, in order.
        QCOMPARE(keptPositions, broken);
    }

    // Read in parts at once (start-up reads eight runs, more than there are threads), the runs
    // put together are the whole list in order, also with gaps left by removed entries.
    void readingInPartsGivesTheList_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("parts");
        // Counts of 0, 1 and 2 give fewer entries than parts, including no entries at all.
        for (int count : {0, 1, 2, 7, 500})
            for (int parts : {1, 2, 3, 8})
                QTest::addRow("%d entries, %d parts", count, parts) << count << parts;
    }
    void readingInPartsGivesTheList() {
        QFETCH(int, count);
        QFETCH(int, parts);
        QTemporaryDir dir;
        SqliteHistoryStore store(dir.filePath(QStringLiteral("h.sqlite3")));
        store.open();
        HistoryChanges changes;
        for (int i = 0; i < count; ++i)
            changes.upserts.push_back(row(qPrintable(QStringLiteral("e%1").arg(i))));
        // Removes every third id starting at e0, that is ceil(count/3) ids: for 7 entries e0, e3
        // and e6 go, leaving 7 - (7+2)/3 = 4, the figure checked below.
        for (int i = 0; i < count; i += 3)
            changes.removals << QStringLiteral("e%1").arg(i);
        testing::waitFor(store.apply({.upserts = changes.upserts}));
        testing::waitFor(store.apply({.removals = changes.removals}));
        const QStringList whole = rows(store);
        QCOMPARE(whole.size(), count - (count + 2) / 3);
        // One list per part index; the visitor may run on several threads at once, so the mutex
        // guards every append.
        std::vector<QStringList> runs(static_cast<size_t>(parts));
        std::mutex mutex;
        store.readParts(parts, [&](int part, ClipboardItem item) {
            const std::lock_guard lock(mutex);
            runs[size_t(part)] << item.id();
        });
        // Joining the runs in part-index order must give readAll's order, so each part has to be a
        // contiguous slice, and parts must be numbered in list order.
        QStringList joined;
        for (const QStringList& run : runs)
            joined << run;
        QStringList expected;
        store.readAll([&expected](ClipboardItem item) { expected << item.id(); });
        QCOMPARE(joined, expected);
    }

    void filesAreOwnerOnly() {
        QTemporaryDir dir;
        // The "data" subdirectory does not exist yet, so opening the store has to create it with
        // restricted permissions.
        SqliteHistoryStore store(dir.filePath(QStringLiteral("data/h.sqlite3")));
        store.open();
        testing::waitFor(store.apply({.upserts = {row("a")}}));
        // Checks the database and its write-ahead log; once the owner's read and write bits are
        // masked away, no permission may remain.
        for (const char* suffix : {"", "-wal"}) {
            const QString file = store.path() + QLatin1String(suffix);
            QVERIFY2(QFile::exists(file), suffix);
            QCOMPARE(QFile::permissions(file) & ~(QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadUser | QFile::WriteUser),
                     QFile::Permissions());
        }
        // The created directory must not be readable by other users.
        QCOMPARE(QFile::permissions(dir.filePath(QStringLiteral("data"))) & QFile::ReadOther,
                 QFile::Permissions());
    }

    // What is removed stays in none of the files: not in the database, not in its log.
    void removedTextsLeaveNoFile_data() {
        QTest::addColumn<bool>("all");
        QTest::newRow("one entry") << false;
        QTest::newRow("everything") << true;
    }
    void removedTextsLeaveNoFile() {
        QFETCH(bool, all);
        QTemporaryDir dir;
        SqliteHistoryStore store(dir.filePath(QStringLiteral("h.sqlite3")));
        store.open();
        ClipboardItemFields secret = row("secret").fields();
        secret.text = QStringLiteral("a-text-that-must-go");
        testing::waitFor(store.apply({.upserts = {row("a"), ClipboardItem(std::move(secret))}}));
        // Scans the raw bytes of the database and its log; a file that cannot be opened counts as
        // not holding the text.
        const auto anywhere = [&store] {
            for (const char* suffix : {"", "-wal"}) {
                QFile file(store.path() + QLatin1String(suffix));
                if (file.open(QIODevice::ReadOnly) &&
                    file.readAll().contains("a-text-that-must-go"))
                    return true;
            }
            return false;
        };
        // The text is on disk before the removal, so the negative check afterwards is meaningful.
        QVERIFY(anywhere());
        if (all)
            testing::waitFor(store.apply({.removeAll = true}));
        else
            testing::waitFor(store.apply({.removals = {QStringLiteral("secret")}}));
        QVERIFY(!anywhere());
    }

    // A file that is not a history database, or one damaged inside, is kept aside byte for
    // byte; the program starts a new history with every entry that can still be read from it,
    // in its order, and says what it did and how many were saved.
    void damagedDatabaseIsKeptAside_data() {
        QTest::addColumn<bool>("damageInside");
        QTest::addColumn<int>("pageStep"); // every how many pages one is damaged
        QTest::addColumn<int>("leastSaved");
        QTest::newRow("not a database at all") << false << 0 << 0;
        QTest::newRow("pages damaged inside") << true << 2 << 0;
        QTest::newRow("one page damaged in the middle") << true << 1000 << 200;
    }
    void damagedDatabaseIsKeptAside() {
        QFETCH(bool, damageInside);
        QFETCH(int, pageStep);
        QFETCH(int, leastSaved);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
        if (damageInside) {
            {
                // A full stack writes the database, and closing it at the end of the scope
                // releases the file before it is damaged.
                DiskHistoryStack stack(dir.path());
                stack.start();
                testing::waitFor(stack.settings.setRetentionDays(-1)); // the entries are dated
                // 300 entries of over 400 characters each spread the table across many leaf pages.
                for (int i = 0; i < 300; ++i)
                    testing::waitFor(stack.repo.addFromLocalClipboard(
                        text(QStringLiteral("entry-%1").arg(i) + QString(400, QLatin1Char('y')))));
            }
            // The middle one of the pages that hold entries (numbered from 1).
            qint64 middleEntryPage = 0;
            {
                sqlite3* db = nullptr;
                QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
                sqlite3_stmt* pages = nullptr;
                // The dbstat virtual table lists the pages of the entries table; only its leaves
                // hold rows.
                QCOMPARE(sqlite3_prepare_v2(db,
                                            "SELECT pageno FROM dbstat WHERE name = 'entries' "
                                            "AND pagetype = 'leaf' ORDER BY pageno",
                                            -1, &pages, nullptr),
                         SQLITE_OK);
                std::vector<qint64> leaves;
                while (sqlite3_step(pages) == SQLITE_ROW)
                    leaves.push_back(sqlite3_column_int64(pages, 0));
                sqlite3_finalize(pages);
                sqlite3_close(db);
                QVERIFY(leaves.size() > 4);
                middleEntryPage = leaves[leaves.size() / 2];
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The page size is the big-endian 16-bit number at offset 16 of the header.
            const QByteArray header = file.read(100);
            const qint64 pageSize = (qint64(uchar(header[16])) << 8) | uchar(header[17]);
            // The header must give a page size of at least 512, and the file must have more than
            // eight pages, so the damage below stays away from the header page.
            QVERIFY(pageSize >= 512 && file.size() > 8 * pageSize);
            const qint64 pages = file.size() / pageSize;
            // dbstat numbers pages from 1, while page * pageSize is a 0-based offset. A step of 2
            // starts at page 1 and damages every other page after the header; a step of 1000
            // exceeds the page count, so it starts at middleEntryPage - 1 and its next step passes
            // the end, damaging that one page only. For example, with 4096-byte pages and leaf 10,
            // it writes at 9*4096+8.
            for (qint64 page = pageStep > pages ? middleEntryPage - 1 : 1;
                 page * pageSize < file.size(); page += pageStep) {
                file.seek(page * pageSize + 8);
                file.write(QByteArray(64, '\xA5'));
            }
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Repeated text with no SQLite header, large enough to look like a real file.
            file.write(QByteArray("my history, written by something else\n").repeated(200));
        }
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The exact bytes are kept to compare with the copy set aside.
        const QByteArray bytes = original.readAll();
        original.close();

        // The warning is expected; ignoreMessage also makes the test fail if it is never logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "The history database could not be read.*kept")));
        DiskHistoryStack stack(dir.path());
        stack.start();
        QVERIFY(stack.repo.isLoaded());
        const QString notice = stack.history.notice();
        QVERIFY2(notice.contains(QStringLiteral("kept as")), qPrintable(notice));
        const QList<ClipboardItem> saved = stack.repo.items();
        // At least 200 of the 300 entries must survive a single damaged page; the other two cases
        // may save none.
        QVERIFY2(saved.size() >= leastSaved,
                 qPrintable(QStringLiteral("%1 loaded; ").arg(saved.size()) + notice));
        // The notice has to name either the fresh empty history or the number of entries saved.
        if (saved.isEmpty())
            QVERIFY2(notice.contains(QStringLiteral("new, empty history")), qPrintable(notice));
        else
            QVERIFY2(notice.contains(QStringLiteral("the %1 entries").arg(saved.size())),
                     qPrintable(notice));
        // Takes the digits after "entry-" from the id, which text() makes equal to the text.
        const auto numberOf = [](const ClipboardItem& item) { // "entry-<n>yyy…"
            return QRegularExpression(QStringLiteral("^entry-(\\d+)y"))
                .match(item.id())
                .captured(1)
                .toInt();
        };
        // Strictly decreasing numbers mean newest first with no duplicates.
        for (qsizetype i = 1; i < saved.size(); ++i)
            QVERIFY(numberOf(saved[i - 1]) > numberOf(saved[i])); // newest first
        // Exactly one file set aside, named with a trailing run of digits and dashes; the second
        // filter picks it out to compare its bytes.
        const QStringList aside =
            QDir(dir.path()).entryList({QStringLiteral("history.sqlite3.damaged-*")});
        QCOMPARE(aside.filter(QRegularExpression(QStringLiteral("damaged-[0-9-]+$"))).size(), 1);
        QFile kept(
            dir.filePath(aside.filter(QRegularExpression(QStringLiteral("[0-9]$"))).first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);

        // The new database takes captures and keeps them.
        testing::waitFor(stack.repo.addFromLocalClipboard(text(QStringLiteral("after"))));
        SqliteHistoryStore again(path);
        again.open();
        QStringList ids;
        again.readAll([&ids](ClipboardItem item) { ids << item.id(); });
        QCOMPARE(ids.size(), saved.size() + 1);
        QCOMPARE(ids.first(), QStringLiteral("after"));
    }

    // The earlier list moves in once; after a crash between the import's commit and the
    // removal of the list, the next start only removes it.
    void earlierListIsImportedOnce() {
        FakeHistoryStack f(kNow);
        // The earlier list is stored newest first: b, then a.
        const QStringList earlier{QString::fromStdString(text(QStringLiteral("b")).toJsonText()),
                                  QString::fromStdString(text(QStringLiteral("a")).toJsonText())};
        f.prefs.seedStrings(QStringLiteral("clipboard_items_v1"), earlier);
        testing::waitFor(f.repo.initialize());
        QCOMPARE(f.ids(), QStringList({"b", "a"}));
        QCOMPARE(f.history.stored().size(), 2);
        QVERIFY(f.history.legacyImported());
        QVERIFY(!f.prefs.contains(QStringLiteral("clipboard_items_v1")));
        // The import took exactly one write to the history.
        QCOMPARE(f.history.writes, 1);

        // A second stack shares the finished history but gets the old list back in its
        // preferences, like a start after a crash between the commit and the removal.
        FakeHistoryStack later(kNow);
        later.history = f.history;
        later.prefs.seedStrings(QStringLiteral("clipboard_items_v1"), earlier);
        testing::waitFor(later.repo.initialize());
        QCOMPARE(later.ids(), QStringList({"b", "a"}));
        // Still one write: nothing is imported twice; only the preferences entry is removed.
        QCOMPARE(later.history.writes, 1);
        QVERIFY(!later.prefs.contains(QStringLiteral("clipboard_items_v1")));

        // An import that cannot be written leaves the list where it is, and shows it.
        FakeHistoryStack failing(kNow);
        failing.prefs.seedStrings(QStringLiteral("clipboard_items_v1"), earlier);
        // With writes failing, the entries are still shown from the list, and the list stays in
        // the preferences for a later attempt.
        failing.history.failWrites = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be imp")));
        testing::waitFor(failing.repo.initialize());
        QCOMPARE(failing.ids(), QStringList({"b", "a"}));
        QVERIFY(failing.prefs.contains(QStringLiteral("clipboard_items_v1")));
    }

    // A row visitor that fails ends the read with its error, and only once every reading thread
    // has stopped: none visits a row afterwards.
    void failingVisitorStopsEveryThread() {
        QTemporaryDir dir;
        SqliteHistoryStore store(dir.filePath(QStringLiteral("h.sqlite3")));
        store.open();
        HistoryChanges many;
        // 4000 rows make each of the eight parts long enough to still be running when part 0
        // throws.
        for (int i = 0; i < 4000; ++i)
            many.upserts.push_back(row(qPrintable(QStringLiteral("r%1").arg(i))));
        testing::waitFor(store.apply(std::move(many)));
        std::atomic<bool> returned{false};
        std::atomic<int> lateVisits{0};
        bool failed = false;
        try {
            // Part 0 throws on its first row; the other parts sleep 20 µs per row to stay busy.
            store.readParts(8, [&](int part, ClipboardItem) {
                // returned is set only after readParts has returned or thrown, so any visit that
                // sees it true happened after the read ended.
                if (returned)
                    ++lateVisits;
                if (part == 0)
                    throw std::runtime_error("visitor failed");
                QThread::usleep(20);
            });
        } catch (const std::runtime_error&) {
            failed = true;
        }
        returned = true;
        QVERIFY(failed);
        // Waits 200 ms so a thread still reading would have time to record a late visit.
        QTest::qWait(200);
        QCOMPARE(lateVisits.load(), 0);
        // The store reads on.
        int count = 0;
        // The failed read leaves the store usable; a full read still sees all 4000 rows.
        store.readAll([&count](ClipboardItem) { ++count; });
        QCOMPARE(count, 4000);
    }

    // An import that failed is written with the session's first change, first: a pin, a
    // removal and a new copy made before it stay as they were made, at the next start too.
    void failedImportGoesWithTheFirstWrite() {
        FakeHistoryStack f(kNow);
        // The stored history already holds "a" on a board, and the preferences list holds c, b and
        // a.
        f.history.seed({QString::fromStdString(text(QStringLiteral("a"))
                                                   .copyWith({.boardId = QStringLiteral("board")})
                                                   .toJsonText())});
        f.prefs.seedStrings(QStringLiteral("clipboard_items_v1"),
                            {QString::fromStdString(text(QStringLiteral("c")).toJsonText()),
                             QString::fromStdString(text(QStringLiteral("b")).toJsonText()),
                             QString::fromStdString(text(QStringLiteral("a")).toJsonText())});
        f.history.failWrites = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be imp")));
        testing::waitFor(f.repo.initialize());
        // What is stored first, then the earlier list's other entries.
        QCOMPARE(f.ids(), QStringList({"a", "c", "b"}));
        QCOMPARE(f.repo.itemById(QStringLiteral("a"))->boardId(), QStringLiteral("board"));
        // With writes failing, the import is not recorded.
        QVERIFY(!f.history.legacyImported());

        f.history.failWrites = false;
        // The first successful write carries the pending import first, then the removal of c and
        // the new copy.
        testing::waitFor(f.repo.removeItem(QStringLiteral("c")));
        testing::waitFor(f.repo.addFromLocalClipboard(text(QStringLiteral("new"))));
        QVERIFY(f.history.legacyImported());
        QVERIFY(!f.prefs.contains(QStringLiteral("clipboard_items_v1")));

        FakeHistoryStack later(kNow);
        later.history = f.history;
        testing::waitFor(later.repo.initialize());
        // The next start reads the new copy on top, a still on its board, and b; c stays removed.
        QCOMPARE(later.ids(), QStringList({"new", "a", "b"}));
        QCOMPARE(later.repo.itemById(QStringLiteral("a"))->boardId(), QStringLiteral("board"));
    }
};

// Runs the suite with a non-GUI application object; the moc include is needed because a Q_OBJECT
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
