/*
 * Keeps the sync bookkeeping tables of the history database: per-target marks of what a target
 * acknowledged, erasures a service still has to receive, ids changed here, and a per-target time
 * stored in meta. Each function runs its SQL on the connection it is given, preparing a statement
 * per call and reusing it for every id or record. An own entry's erasure is kept only while a mark
 * shows it was synced, so keepErasures has to run before forgetEntries removes those marks. Text
 * is bound without a copy, so each bound byte array stays alive until the row it feeds has run.
 */
#include "services/SqliteSyncTables.h"

#include "services/SqliteStatement.h"

#include <string_view>

namespace quillet {
namespace {

// Entries the user removed that a sync service still has to erase; no content, only what the
// record that erases it names.
const char* const kErasuresSchema =
    "CREATE TABLE IF NOT EXISTS sync_erasures(id TEXT PRIMARY KEY, type TEXT NOT NULL, "
    "origin TEXT NOT NULL, created_at INTEGER NOT NULL, erased_at INTEGER NOT NULL) WITHOUT ROWID";

// Entries of other devices changed here (pinned, unpinned) whose change no service acknowledged.
const char* const kChangesSchema =
    "CREATE TABLE IF NOT EXISTS sync_changes(id TEXT PRIMARY KEY) WITHOUT ROWID";

// Runs `sql` once for each id as its only parameter.
void eachId(sqlite3* db, const char* sql, const QStringList& ids) {
    // An empty list returns before anything is prepared, so it touches no table.
    if (ids.isEmpty())
        return;
    SqliteStatement statement(db, sql);
    for (const QString& id : ids) {
        const QByteArray utf8 = id.toUtf8();
        statement.bind(1, std::string_view(utf8.constData(), size_t(utf8.size())));
        // run clears the binding before utf8 is freed at the end of this iteration.
        statement.run();
    }
}

std::string_view viewOf(const QByteArray& utf8) {
    return {utf8.constData(), size_t(utf8.size())};
}

QString textAt(const SqliteStatement& row, int column) {
    const std::string_view text = row.text(column);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// One meta key per target: the target's UTF-8 after a fixed prefix and a newline, so target "a"
// gives "sync_in_step\na".
QByteArray inStepKey(const QString& target) {
    return "sync_in_step\n" + target.toUtf8();
}

} // namespace

// The key (id, target) holds one mark per entry and target; WITHOUT ROWID stores the rows in that
// key's order.
const char* const SqliteSyncTables::kMarksSchema =
    "CREATE TABLE IF NOT EXISTS sync_marks(id TEXT NOT NULL, target TEXT NOT NULL, "
    "version BLOB NOT NULL, pushed_at INTEGER NOT NULL, PRIMARY KEY(id, target)) WITHOUT ROWID";

void SqliteSyncTables::create(sqlite3* db) {
    // IF NOT EXISTS lets this run on every open without failing on tables that are already there.
    SqliteStatement::exec(db, kErasuresSchema);
    SqliteStatement::exec(db, kChangesSchema);
}

void SqliteSyncTables::check(sqlite3* db) {
    // Preparing throws when the table or a named column is missing; LIMIT 0 makes the step return
    // no row.
    SqliteStatement(db, "SELECT id, target, version, pushed_at FROM sync_marks LIMIT 0").step();
    SqliteStatement(db, "SELECT id FROM sync_changes LIMIT 0").step();
}

void SqliteSyncTables::keepErasures(sqlite3* db, const std::vector<SyncErasure>& erasures,
                                    bool onlyWhenSynced) {
    if (erasures.empty())
        return;
    // ?1 is reused in the subquery. With ?6 true every erasure is kept; with it false, one is kept
    // only when some target holds a mark for its id. INSERT OR REPLACE leaves one row per id, the
    // last one given.
    SqliteStatement insert(db, "INSERT OR REPLACE INTO sync_erasures(id, type, origin, created_at, "
                               "erased_at) SELECT ?1, ?2, ?3, ?4, ?5 WHERE ?6 OR EXISTS "
                               "(SELECT 1 FROM sync_marks WHERE id = ?1)");
    for (const SyncErasure& erasure : erasures) {
        const QByteArray id = erasure.id.toUtf8();
        const QByteArray type = erasure.type.toUtf8();
        const QByteArray origin = erasure.originDeviceId.toUtf8();
        insert.bind(1, viewOf(id));
        insert.bind(2, viewOf(type));
        insert.bind(3, viewOf(origin));
        insert.bindInt(4, erasure.createdAt.microsecondsSinceEpoch());
        insert.bindInt(5, erasure.erasedAt.microsecondsSinceEpoch());
        // Example: with onlyWhenSynced true, an erasure of this device's entry gets 0 and, with no
        // mark found by EXISTS, is dropped; the same erasure marked fromOtherDevice gets 1 and is
        // kept.
        insert.bindInt(6, !onlyWhenSynced || erasure.fromOtherDevice ? 1 : 0);
        insert.run();
    }
}

void SqliteSyncTables::keepChanges(sqlite3* db, const QStringList& ids) {
    // OR IGNORE keeps one row per id when an entry is changed again before a service acknowledges
    // it.
    eachId(db, "INSERT OR IGNORE INTO sync_changes(id) VALUES(?1)", ids);
}

void SqliteSyncTables::forgetEntries(sqlite3* db, const QStringList& ids) {
    eachId(db, "DELETE FROM sync_marks WHERE id = ?1", ids);
    // sync_erasures is left alone, so erasures recorded for these ids still reach the services.
    eachId(db, "DELETE FROM sync_changes WHERE id = ?1", ids);
}

void SqliteSyncTables::forgetAllEntries(sqlite3* db) {
    SqliteStatement::exec(db, "DELETE FROM sync_marks");
    SqliteStatement::exec(db, "DELETE FROM sync_changes");
}

QHash<QString, SyncMark> SqliteSyncTables::readMarks(sqlite3* db, const QString& target) {
    QHash<QString, SyncMark> marks;
    SqliteStatement select(db, "SELECT id, version, pushed_at FROM sync_marks WHERE target = ?1");
    const QByteArray utf8 = target.toUtf8();
    select.bind(1, viewOf(utf8));
    while (select.step()) {
        // The version is read as bytes and copied at once, since the view ends with the next step.
        const std::string_view version = select.text(1);
        SyncMark mark{textAt(select, 0), QByteArray(version.data(), qsizetype(version.size())),
                      select.integer(2)};
        // An id is unique within one target by the table's key, so each insert adds a new key.
        marks.insert(mark.id, std::move(mark));
    }
    return marks;
}

void SqliteSyncTables::writeMarks(sqlite3* db, const QString& target,
                                  const std::vector<SyncMark>& marks) {
    // WHERE EXISTS drops a mark whose entry is no longer in entries; an existing mark for (id,
    // target) gets the new version and push time instead of a second row.
    SqliteStatement upsert(db, "INSERT INTO sync_marks(id, target, version, pushed_at) "
                               "SELECT ?1, ?2, ?3, ?4 WHERE EXISTS "
                               "(SELECT 1 FROM entries WHERE id = ?1) "
                               "ON CONFLICT(id, target) DO UPDATE SET "
                               "version = excluded.version, pushed_at = excluded.pushed_at");
    // Converted once, outside the loop, and alive through every run that binds it.
    const QByteArray targetUtf8 = target.toUtf8();
    for (const SyncMark& mark : marks) {
        const QByteArray id = mark.id.toUtf8();
        upsert.bind(1, viewOf(id));
        upsert.bind(2, viewOf(targetUtf8));
        // mark.version lives in the caller's vector for the whole call, so it can be bound without
        // a copy.
        upsert.bind(3, viewOf(mark.version));
        upsert.bindInt(4, mark.pushedAtMicros);
        upsert.run();
    }
}

QList<SyncErasure> SqliteSyncTables::readErasures(sqlite3* db) {
    QList<SyncErasure> erasures;
    SqliteStatement select(db, "SELECT id, type, origin, created_at, erased_at FROM "
                               "sync_erasures ORDER BY erased_at, id");
    while (select.step()) {
        SyncErasure erasure;
        erasure.id = textAt(select, 0);
        erasure.type = textAt(select, 1);
        erasure.originDeviceId = textAt(select, 2);
        erasure.createdAt = DateTime::fromMicrosecondsSinceEpoch(select.integer(3), true);
        erasure.erasedAt = DateTime::fromMicrosecondsSinceEpoch(select.integer(4), true);
        erasures.append(std::move(erasure));
    }
    return erasures;
}

void SqliteSyncTables::forgetErasures(sqlite3* db, const QStringList& ids) {
    eachId(db, "DELETE FROM sync_erasures WHERE id = ?1", ids);
}

QStringList SqliteSyncTables::readChanges(sqlite3* db) {
    QStringList ids;
    SqliteStatement select(db, "SELECT id FROM sync_changes ORDER BY id");
    while (select.step())
        ids.append(textAt(select, 0));
    return ids;
}

void SqliteSyncTables::forgetChanges(sqlite3* db, const QStringList& ids) {
    eachId(db, "DELETE FROM sync_changes WHERE id = ?1", ids);
}

std::optional<qint64> SqliteSyncTables::readInStep(sqlite3* db, const QString& target) {
    SqliteStatement select(db, "SELECT value FROM meta WHERE key = ?1");
    const QByteArray key = inStepKey(target);
    select.bind(1, viewOf(key));
    if (select.step()) {
        bool ok = false;
        // A value that is not a decimal integer gives nullopt, the same as a missing row.
        const qint64 micros = textAt(select, 0).toLongLong(&ok);
        if (ok)
            return micros;
    }
    return std::nullopt;
}

void SqliteSyncTables::writeInStep(sqlite3* db, const QString& target, qint64 micros) {
    SqliteStatement upsert(db, "INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)");
    const QByteArray key = inStepKey(target);
    // Stored as decimal text, the form readInStep parses back.
    const QByteArray value = QByteArray::number(micros);
    upsert.bind(1, viewOf(key));
    upsert.bind(2, viewOf(value));
    upsert.run();
}

} // namespace quillet
