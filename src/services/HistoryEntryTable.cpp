/*
 * Defines the `entries` table and the SQL around it. That covers creating it, adding columns that
 * later layouts brought, and converting the earlier layout, which kept each entry as one JSON text
 * in an `item` column. It also stamps the table with a change counter. kColumns fixes one column
 * order that columnList, insertSql, bind and columnsAt all follow, with the row position as the
 * parameter after the last column. read() serves either layout, so history can be read before
 * conversion or without it.
 */
#include "services/HistoryEntryTable.h"

#include "core/BackgroundWork.h"
#include "core/QuilletError.h"
#include "models/ClipboardItemColumns.h"
#include "services/SqliteStatement.h"

#include <QFuture>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentMap>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

namespace quillet {
namespace {

// The entry's columns, in the order of the parameters bind() sets and read() reads.
constexpr std::array<const char*, 17> kColumns{"id",
                                               "type",
                                               "created_at",
                                               "created_utc",
                                               "source_app",
                                               "preview",
                                               "url",
                                               "text",
                                               "image_url",
                                               "metadata",
                                               "origin_device_id",
                                               "board_id",
                                               "updated_at",
                                               "updated_utc",
                                               "html",
                                               "files",
                                               "origin"};
// The position is bound as parameter 18, right after the 17 columns, which is where insertSql
// places it.
static_assert(kColumns.size() + 1 == HistoryEntryTable::kPositionParameter);

bool hasColumn(sqlite3* db, const char* name) {
    SqliteStatement probe(db, "SELECT 1 FROM pragma_table_info('entries') WHERE name = ?1");
    // The name is bound as a parameter, not pasted into the SQL.
    probe.bind(1, std::string_view(name));
    return probe.step();
}

// The columns to read or write. Given the database, NULL in the place of a column its
// `entries` lacks (a database of an earlier layout, read without being converted).
std::string columnList(sqlite3* db = nullptr) {
    std::vector<std::string> present;
    if (db) {
        SqliteStatement names(db, "SELECT name FROM pragma_table_info('entries')");
        while (names.step())
            present.emplace_back(names.text(0));
    }
    std::string out;
    for (const char* column : kColumns) {
        if (!out.empty())
            out.append(", ");
        // Example: on an `entries` without html, files and origin, the list ends "updated_utc,
        // NULL, NULL, NULL", so the select still yields 17 columns in their usual places.
        const bool has = !db || std::find(present.begin(), present.end(), column) != present.end();
        out.append(has ? column : "NULL");
    }
    return out;
}

// `first` is the index of the id column; read() passes 1 because column 0 is the position.
ClipboardItemColumns columnsAt(const SqliteStatement& row, int first) {
    ClipboardItemColumns c;
    c.id = row.text(first);
    c.type = row.text(first + 1);
    c.createdAt = row.integer(first + 2);
    c.createdAtUtc = row.integer(first + 3) != 0;
    c.sourceApp = row.text(first + 4);
    c.preview = row.optionalText(first + 5);
    c.url = row.optionalText(first + 6);
    c.text = row.optionalText(first + 7);
    c.imageUrl = row.optionalText(first + 8);
    c.metadata = row.optionalText(first + 9);
    c.originDeviceId = row.optionalText(first + 10);
    c.boardId = row.optionalText(first + 11);
    // A NULL updated_at leaves updatedAt unset, and updated_utc is not read.
    if (!row.isNull(first + 12)) {
        c.updatedAt = row.integer(first + 12);
        c.updatedAtUtc = row.integer(first + 13) != 0;
    }
    c.html = row.optionalText(first + 14);
    c.files = row.optionalText(first + 15);
    c.origin = row.optionalText(first + 16);
    return c;
}

// A row of the earlier layout on its way to this version's: its bytes, then what reading them gave.
struct JsonRow {
    qint64 position = 0;
    std::string id;
    std::string json;
    std::optional<ClipboardItem> item;
    // Anything but an unreadable entry, raised again where the row is written.
    std::exception_ptr failure;
};

// The next rows of `select` (position, id, item), at most `count`; none once it has ended (a
// statement stepped again after its last row would start over).
std::vector<JsonRow> nextJsonRows(SqliteStatement& select, bool& ended, size_t count) {
    std::vector<JsonRow> rows;
    if (ended)
        return rows;
    rows.reserve(count);
    while (rows.size() < count) {
        if (!select.step()) {
            ended = true;
            break;
        }
        rows.push_back({select.integer(0), std::string(select.text(1)), std::string(select.text(2)),
                        std::nullopt, nullptr});
    }
    return rows;
}

// Runs on pool threads and touches only its own row. A QuilletError leaves `item` empty, so the
// row goes to unreadable_entries; any other exception is stored and rethrown by the writing thread
// when it reaches this row.
void readJsonRow(JsonRow& row) {
    try {
        row.item = ClipboardItem::fromJsonText(row.json);
    } catch (const QuilletError&) {
        // Unreadable: kept as it is.
    } catch (...) {
        row.failure = std::current_exception();
    }
}

// The connection's page cache, larger while `this` lives: the conversion writes the whole list,
// and pages pushed out of a small cache in the middle of the transaction are written to the log
// one at a time, many of them again later.
class LargerPageCache final {
public:
    explicit LargerPageCache(sqlite3* db)
        : m_db(db) {
        SqliteStatement read(db, "PRAGMA cache_size");
        m_before = read.step() ? read.integer(0) : -2000;
        SqliteStatement::exec(db, "PRAGMA cache_size=-65536"); // 64 MiB
    }
    ~LargerPageCache() {
        const std::string sql = "PRAGMA cache_size=" + std::to_string(m_before);
        // The result is not checked, so restoring the size cannot raise anything from the
        // destructor.
        sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    LargerPageCache(const LargerPageCache&) = delete;
    LargerPageCache& operator=(const LargerPageCache&) = delete;

private:
    sqlite3* m_db;
    qint64 m_before = -2000;
};

} // namespace

void HistoryEntryTable::create(sqlite3* db, const char* name) {
    // position is an INTEGER PRIMARY KEY, so it is the rowid. id is UNIQUE, which the ON
    // CONFLICT(id) in insertSql needs.
    const std::string sql =
        std::string("CREATE TABLE IF NOT EXISTS ") + name +
        "(position INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, type TEXT NOT NULL, "
        "created_at INTEGER NOT NULL, created_utc INTEGER NOT NULL, source_app TEXT NOT NULL, "
        "preview TEXT, url TEXT, text TEXT, image_url TEXT, metadata TEXT, "
        "origin_device_id TEXT, board_id TEXT, updated_at INTEGER, updated_utc INTEGER, html TEXT, "
        "files TEXT, origin TEXT)";
    SqliteStatement::exec(db, sql.c_str());
}

void HistoryEntryTable::addFormattedColumn(sqlite3* db) {
    // Each add…Column checks first, so running it on a table that has the column does nothing.
    if (!hasColumn(db, "html"))
        SqliteStatement::exec(db, "ALTER TABLE entries ADD COLUMN html TEXT");
}

void HistoryEntryTable::addOriginColumn(sqlite3* db) {
    if (!hasColumn(db, "origin"))
        SqliteStatement::exec(db, "ALTER TABLE entries ADD COLUMN origin TEXT");
}

void HistoryEntryTable::addFilesColumn(sqlite3* db) {
    if (!hasColumn(db, "files"))
        SqliteStatement::exec(db, "ALTER TABLE entries ADD COLUMN files TEXT");
}

bool HistoryEntryTable::holdsJsonRows(sqlite3* db) {
    // Only the earlier layout has an `item` column.
    SqliteStatement probe(db, "SELECT 1 FROM pragma_table_info('entries') WHERE name = 'item'");
    return probe.step();
}

void HistoryEntryTable::convertJsonRows(sqlite3* db) {
    const LargerPageCache cache(db);
    create(db, "entries_typed");
    SqliteStatement::exec(db, "CREATE TABLE IF NOT EXISTS unreadable_entries("
                              "position INTEGER PRIMARY KEY, id TEXT, item TEXT)");
    { // the statements end before the old table goes
        // With Keep, a row whose id is already in entries_typed is skipped. Because rows come in
        // position order, of two old rows with one id the lower position stays.
        SqliteStatement insert(db, insertSql("entries_typed", true, OnConflict::Keep).c_str());
        // Rows that fail to read are kept with their position, id and JSON instead of being
        // dropped.
        SqliteStatement keep(db, "INSERT OR REPLACE INTO unreadable_entries(position, id, item) "
                                 "VALUES(?1, ?2, ?3)");
        SqliteStatement select(db, "SELECT position, id, item FROM entries ORDER BY position");
        const auto write = [&](const std::vector<JsonRow>& rows) {
            for (const JsonRow& row : rows) {
                if (row.failure)
                    std::rethrow_exception(row.failure);
                if (row.item) {
                    bind(insert, *row.item);
                    // bind fills parameters 1 to 17 and the old position goes in 18, so entries
                    // keep their order.
                    insert.bindInt(kPositionParameter, row.position);
                    insert.run();
                } else {
                    keep.bindInt(1, row.position);
                    keep.bind(2, row.id);
                    keep.bind(3, row.json);
                    keep.run();
                }
            }
        };
        // Reading the JSON texts is most of the work: the next batch is read on the other cores
        // while this thread writes the one before, in the list's order.
        constexpr size_t kBatch = 512;
        // Two batches alternate: one is parsed in the pool while the other is written here. Only
        // this thread steps `select` and writes rows.
        std::array<std::vector<JsonRow>, 2> batches;
        std::array<QFuture<void>, 2> reading;
        // If write throws, the guard waits for reads still running over `batches` before those
        // vectors are destroyed.
        const auto finish = qScopeGuard([&reading] { // no batch goes while it is being read
            for (QFuture<void>& r : reading)
                r.waitForFinished();
        });
        bool ended = false;
        const auto startReading = [&](size_t batch) {
            batches[batch] = nextJsonRows(select, ended, kBatch);
            reading[batch] =
                QtConcurrent::map(&BackgroundWork::pool(), batches[batch], readJsonRow);
        };
        size_t current = 0;
        startReading(current);
        // Example with 1100 rows: batches of 512, 512 and 76 are read and written in turn. The
        // next call finds no rows, and that empty batch ends the loop.
        while (!batches[current].empty()) {
            const size_t next = 1 - current;
            startReading(next);
            reading[current].waitForFinished();
            write(batches[current]);
            current = next;
        }
    }
    // The old table is dropped only after every row has been written; then the new one takes its
    // name.
    SqliteStatement::exec(db, "DROP TABLE entries");
    SqliteStatement::exec(db, "ALTER TABLE entries_typed RENAME TO entries");
}

void HistoryEntryTable::createStamp(sqlite3* db) {
    // CHECK(id = 1) allows a single row. INSERT OR IGNORE creates it once, with 32 random hex
    // digits as uid and generation 0, and leaves an existing row alone.
    SqliteStatement::exec(db, "CREATE TABLE IF NOT EXISTS history_stamp("
                              "id INTEGER PRIMARY KEY CHECK(id = 1), uid TEXT NOT NULL, "
                              "generation INTEGER NOT NULL)");
    SqliteStatement::exec(db, "INSERT OR IGNORE INTO history_stamp(id, uid, generation) "
                              "VALUES(1, lower(hex(randomblob(16))), 0)");
    // One trigger per kind of change. SQLite triggers fire for each row, so generation grows by
    // one for every inserted, updated or deleted row of entries.
    for (const char* change : {"INSERT", "UPDATE", "DELETE"}) {
        const std::string sql = std::string("CREATE TRIGGER IF NOT EXISTS entries_counted_") +
                                change + " AFTER " + change +
                                " ON entries BEGIN UPDATE history_stamp SET generation = "
                                "generation + 1 WHERE id = 1; END";
        SqliteStatement::exec(db, sql.c_str());
    }
}

std::optional<HistoryStamp> HistoryEntryTable::stamp(sqlite3* db) {
    SqliteStatement read(db, "SELECT uid, generation FROM history_stamp WHERE id = 1");
    // No row means the stamp has not been created.
    if (!read.step())
        return std::nullopt;
    return HistoryStamp{std::string(read.text(0)), read.integer(1)};
}

qint64 HistoryEntryTable::count(sqlite3* db) {
    SqliteStatement count(db, "SELECT count(*) FROM entries");
    return count.step() ? count.integer(0) : 0;
}

std::vector<std::pair<qint64, std::string>> HistoryEntryTable::newestIds(sqlite3* db, int limit) {
    // Highest positions first; in SQLite a negative limit means no limit.
    SqliteStatement select(db, "SELECT position, id FROM entries ORDER BY position DESC LIMIT ?1");
    select.bindInt(1, limit);
    std::vector<std::pair<qint64, std::string>> rows;
    while (select.step())
        rows.emplace_back(select.integer(0), std::string(select.text(1)));
    return rows;
}

void HistoryEntryTable::check(sqlite3* db) {
    // Names every column in kColumns, with LIMIT 0 so no row is read; preparing it fails when
    // entries lacks any of them.
    SqliteStatement(db, ("SELECT position, " + columnList() + " FROM entries LIMIT 0").c_str())
        .step();
}

std::string HistoryEntryTable::insertSql(const char* table, bool withPosition,
                                         OnConflict onConflict) {
    std::string sql = std::string("INSERT INTO ") + table + "(" + columnList();
    if (withPosition)
        sql.append(", position");
    sql.append(") VALUES(");
    // With position there are 18 placeholders, ?1 to ?18, and position comes last to match
    // kPositionParameter.
    for (size_t i = 1; i <= kColumns.size() + (withPosition ? 1 : 0); ++i) {
        if (i > 1)
            sql.append(", ");
        sql.append("?").append(std::to_string(i));
    }
    sql.append(") ON CONFLICT(id) DO ");
    // Keep leaves the existing row as it is. Otherwise the new values replace all columns of the
    // row except id, and position is not among them, so an updated entry keeps its row.
    if (onConflict == OnConflict::Keep)
        return sql.append("NOTHING");
    sql.append("UPDATE SET ");
    for (size_t i = 1; i < kColumns.size(); ++i) { // every column but the id
        if (i > 1)
            sql.append(", ");
        sql.append(kColumns[i]).append(" = excluded.").append(kColumns[i]);
    }
    return sql;
}

void HistoryEntryTable::bind(SqliteStatement& insert, const ClipboardItem& item) {
    // Parameter numbers follow kColumns: 1 is the id and 17 the origin.
    insert.bindCopy(1, item.id());
    insert.bindCopy(2, clipboardItemTypeName(item.type()));
    // Times are stored as microseconds since the epoch plus a 1/0 flag for UTC.
    insert.bindInt(3, item.createdAt().microsecondsSinceEpoch());
    insert.bindInt(4, item.createdAt().isUtc() ? 1 : 0);
    insert.bindCopy(5, item.sourceApp());
    insert.bindCopy(6, item.preview());
    insert.bindCopy(7, item.url());
    insert.bindCopy(8, item.text());
    insert.bindCopy(9, item.imageUrl());
    insert.bindCopy(10, item.metadata());
    insert.bindCopy(11, item.originDeviceId());
    insert.bindCopy(12, item.boardId());
    // Without an update time both of its columns are NULL, which columnsAt reads back as unset.
    if (const auto& updated = item.updatedAt()) {
        insert.bindInt(13, updated->microsecondsSinceEpoch());
        insert.bindInt(14, updated->isUtc() ? 1 : 0);
    } else {
        insert.bindNull(13);
        insert.bindNull(14);
    }
    insert.bindCopy(15, item.html());
    insert.bindCopy(16, item.files());
    // origin holds "selection" for an entry taken from the selection, and NULL otherwise.
    insert.bindCopy(17, item.fromSelection() ? std::optional<QString>(QStringLiteral("selection"))
                                             : std::nullopt);
}

qint64
HistoryEntryTable::read(sqlite3* db, const std::string& filter,
                        const std::function<void(SqliteStatement&)>& bindFilter,
                        const std::function<void(qint64 position, ClipboardItem item)>& visit) {
    // The layout is checked on every call, so this reads a table either before or after
    // conversion.
    const bool json = holdsJsonRows(db);
    const std::string sql =
        (json ? std::string("SELECT position, item") : "SELECT position, " + columnList(db)) +
        " FROM entries " + filter;
    SqliteStatement select(db, sql.c_str());
    if (bindFilter)
        bindFilter(select);
    qint64 unreadable = 0;
    while (select.step()) {
        if (!json) {
            // Rows of the typed layout are always visited.
            visit(select.integer(0), ClipboardItem::fromColumns(columnsAt(select, 1)));
            continue;
        }
        std::optional<ClipboardItem> item;
        try {
            item = ClipboardItem::fromJsonText(select.text(1));
        } catch (const QuilletError&) {
            ++unreadable;
            continue;
        }
        visit(select.integer(0), std::move(*item));
    }
    return unreadable;
}

} // namespace quillet
