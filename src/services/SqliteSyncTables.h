#pragma once

#include "services/HistoryStore.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct sqlite3;

namespace quillet {

// The sync bookkeeping beside the entries in the history database: what each sync target
// acknowledged (`sync_marks`), the erasures a service still has to receive (`sync_erasures`), the
// changes made here to entries of other devices that a service still has to receive
// (`sync_changes`) and when a target's whole list was last read (rows of `meta`). Every function
// works on the store's connection, which the caller holds; the writes run inside the caller's
// transaction.
class SqliteSyncTables final {
public:
    // The marks' table, as the migration to the version that added them creates it.
    static const char* const kMarksSchema;

    // Creates the tables that came after the marks when missing.
    static void create(sqlite3* db);
    // Fails unless the tables have this version's columns.
    static void check(sqlite3* db);

    // Keeps the erasures of entries that may be held elsewhere: captured on another device, or
    // acknowledged by a service (`onlyWhenSynced` false: every one given). Runs before the
    // entries' marks go.
    static void keepErasures(sqlite3* db, const std::vector<SyncErasure>& erasures,
                             bool onlyWhenSynced);
    static void keepChanges(sqlite3* db, const QStringList& ids);
    // The bookkeeping of removed entries goes with them (their erasures stay).
    static void forgetEntries(sqlite3* db, const QStringList& ids);
    static void forgetAllEntries(sqlite3* db);

    static QHash<QString, SyncMark> readMarks(sqlite3* db, const QString& target);
    // Only marks of stored entries: an entry removed meanwhile stays unmarked.
    static void writeMarks(sqlite3* db, const QString& target, const std::vector<SyncMark>& marks);

    static QList<SyncErasure> readErasures(sqlite3* db);
    static void forgetErasures(sqlite3* db, const QStringList& ids);

    static QStringList readChanges(sqlite3* db);
    static void forgetChanges(sqlite3* db, const QStringList& ids);

    static std::optional<qint64> readInStep(sqlite3* db, const QString& target);
    static void writeInStep(sqlite3* db, const QString& target, qint64 micros);
};

} // namespace quillet
