/*
 * Builds a history database in the earlier layout so migration can be tested on it.
 * earlierLayoutRows turns a newest-first list into oldest-first rows that leave numbering to
 * SQLite. writeEarlierLayout deletes any database at the path, creates the schema and inserts the
 * rows in one transaction.
 */
#include "EarlierLayoutDatabase.h"

#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

namespace quillet::testing {
namespace {

// Throws with SQLite's message on any result other than `expected`; steps pass SQLITE_DONE here.
void check(sqlite3* db, int rc, int expected = SQLITE_OK) {
    if (rc != expected)
        throw std::runtime_error(std::string("earlier layout: ") + sqlite3_errmsg(db));
}

} // namespace

std::vector<EarlierLayoutRow> earlierLayoutRows(const QList<ClipboardItem>& newestFirst) {
    std::vector<EarlierLayoutRow> rows;
    rows.reserve(size_t(newestFirst.size()));
    // Walks in reverse. For example, items c, b, a (newest first) become rows a, b, c, and SQLite
    // gives them positions 1, 2 and 3.
    for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it)
        rows.push_back({0, it->id(), it->storedJsonText()});
    return rows;
}

void writeEarlierLayout(const QString& path, const std::vector<EarlierLayoutRow>& rows) {
    // Removes the main file along with its WAL and shared-memory files, so nothing of an earlier
    // database at this path remains.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(path).constData(), &db));
    const auto exec = [db](const char* sql) {
        check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
    };
    // The page size takes effect only when set before the first table is created.
    exec("PRAGMA page_size=16384");
    exec("PRAGMA journal_mode=WAL");
    exec("CREATE TABLE entries(position INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, "
         "item TEXT NOT NULL);"
         "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT);"
         "CREATE TABLE sync_marks(id TEXT NOT NULL, target TEXT NOT NULL, "
         "version BLOB NOT NULL, pushed_at INTEGER NOT NULL, PRIMARY KEY(id, target)) "
         "WITHOUT ROWID;"
         "PRAGMA user_version=2;"
         "BEGIN");
    sqlite3_stmt* insert = nullptr;
    check(db, sqlite3_prepare_v2(db, "INSERT INTO entries(position, id, item) VALUES(?1, ?2, ?3)",
                                 -1, &insert, nullptr));
    for (const EarlierLayoutRow& row : rows) {
        const QByteArray id = row.id.toUtf8();
        // A nonzero position is stored as given, allowing gaps or any order. Zero binds NULL, so
        // the INTEGER PRIMARY KEY takes one more than the largest position so far.
        if (row.position != 0)
            sqlite3_bind_int64(insert, 1, row.position);
        else
            sqlite3_bind_null(insert, 1); // the next position
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since `id` is destroyed at the end of each
        // pass.
        sqlite3_bind_text(insert, 2, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, row.json.data(), int(row.json.size()), SQLITE_TRANSIENT);
        check(db, sqlite3_step(insert), SQLITE_DONE);
        // Resets the statement so the next row can run it again; every parameter is bound anew.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec("COMMIT");
    sqlite3_close(db);
}

} // namespace quillet::testing
