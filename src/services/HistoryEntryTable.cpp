#include "services/HistoryEntryTable.h"

#include "core/QuilletError.h"
#include "models/ClipboardItemColumns.h"
#include "services/SqliteStatement.h"

#include <array>

namespace quillet {
namespace {

// The entry's columns, in the order of the parameters bind() sets and read() reads.
constexpr std::array<const char*, 14> kColumns{
    "id",         "type",       "created_at", "created_utc", "source_app",       "preview",
    "url",        "text",       "image_url",  "metadata",    "origin_device_id", "board_id",
    "updated_at", "updated_utc"};

std::string columnList() {
    std::string out;
    for (const char* column : kColumns) {
        if (!out.empty())
            out.append(", ");
        out.append(column);
    }
    return out;
}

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
    if (!row.isNull(first + 12)) {
        c.updatedAt = row.integer(first + 12);
        c.updatedAtUtc = row.integer(first + 13) != 0;
    }
    return c;
}

} // namespace

void HistoryEntryTable::create(sqlite3* db, const char* name) {
    const std::string sql =
        std::string("CREATE TABLE IF NOT EXISTS ") + name +
        "(position INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, type TEXT NOT NULL, "
        "created_at INTEGER NOT NULL, created_utc INTEGER NOT NULL, source_app TEXT NOT NULL, "
        "preview TEXT, url TEXT, text TEXT, image_url TEXT, metadata TEXT, "
        "origin_device_id TEXT, board_id TEXT, updated_at INTEGER, updated_utc INTEGER)";
    SqliteStatement::exec(db, sql.c_str());
}

bool HistoryEntryTable::holdsJsonRows(sqlite3* db) {
    SqliteStatement probe(db, "SELECT 1 FROM pragma_table_info('entries') WHERE name = 'item'");
    return probe.step();
}

void HistoryEntryTable::convertJsonRows(sqlite3* db) {
    create(db, "entries_typed");
    SqliteStatement::exec(db, "CREATE TABLE IF NOT EXISTS unreadable_entries("
                              "position INTEGER PRIMARY KEY, id TEXT, item TEXT)");
    { // the statements end before the old table goes
        SqliteStatement insert(db, insertSql("entries_typed", true, OnConflict::Keep).c_str());
        SqliteStatement keep(db, "INSERT OR REPLACE INTO unreadable_entries(position, id, item) "
                                 "VALUES(?1, ?2, ?3)");
        SqliteStatement select(db, "SELECT position, id, item FROM entries ORDER BY position");
        while (select.step()) {
            try {
                const ClipboardItem item = ClipboardItem::fromJsonText(select.text(2));
                bind(insert, item);
                insert.bindInt(15, select.integer(0));
                insert.run();
            } catch (const QuilletError&) {
                // Copied: the row's own bytes are not to be relied on while another table is
                // written.
                const std::string id(select.text(1));
                const std::string json(select.text(2));
                keep.bindInt(1, select.integer(0));
                keep.bind(2, id);
                keep.bind(3, json);
                keep.run();
            }
        }
    }
    SqliteStatement::exec(db, "DROP TABLE entries");
    SqliteStatement::exec(db, "ALTER TABLE entries_typed RENAME TO entries");
}

void HistoryEntryTable::check(sqlite3* db) {
    SqliteStatement(db, ("SELECT position, " + columnList() + " FROM entries LIMIT 0").c_str())
        .step();
}

std::string HistoryEntryTable::insertSql(const char* table, bool withPosition,
                                         OnConflict onConflict) {
    std::string sql = std::string("INSERT INTO ") + table + "(" + columnList();
    if (withPosition)
        sql.append(", position");
    sql.append(") VALUES(");
    for (size_t i = 1; i <= kColumns.size() + (withPosition ? 1 : 0); ++i) {
        if (i > 1)
            sql.append(", ");
        sql.append("?").append(std::to_string(i));
    }
    sql.append(") ON CONFLICT(id) DO ");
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
    insert.bindCopy(1, item.id());
    insert.bindCopy(2, clipboardItemTypeName(item.type()));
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
    if (const auto& updated = item.updatedAt()) {
        insert.bindInt(13, updated->microsecondsSinceEpoch());
        insert.bindInt(14, updated->isUtc() ? 1 : 0);
    } else {
        insert.bindNull(13);
        insert.bindNull(14);
    }
}

qint64
HistoryEntryTable::read(sqlite3* db, const std::string& filter,
                        const std::function<void(SqliteStatement&)>& bindFilter,
                        const std::function<void(qint64 position, ClipboardItem item)>& visit) {
    const bool json = holdsJsonRows(db);
    const std::string sql =
        (json ? std::string("SELECT position, item") : "SELECT position, " + columnList()) +
        " FROM entries " + filter;
    SqliteStatement select(db, sql.c_str());
    if (bindFilter)
        bindFilter(select);
    qint64 unreadable = 0;
    while (select.step()) {
        if (!json) {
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
