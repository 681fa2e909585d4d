#pragma once

#include "models/ClipboardItem.h"

#include <QtGlobal>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace quillet {

class SqliteStatement;

// What tells the entries as they stand: a random id the database got when it was made, and a
// count of the changes to its rows (kept by triggers, so every writer counts, an earlier
// version's too).
struct HistoryStamp {
    std::string uid;
    qint64 generation = 0;
    bool operator==(const HistoryStamp&) const = default;
};

// The entries table of the history database: one row per entry, a column per field, the list's
// order in `position` (the highest is the newest). Reading also understands the layout of
// earlier versions, which kept each entry as one JSON text (column `item`).
class HistoryEntryTable final {
public:
    enum class OnConflict { Replace, Keep };
    // The parameter of an insert's position (after the entry's columns).
    static constexpr int kPositionParameter = 18;

    // Creates the table `name` in this version's layout when missing.
    static void create(sqlite3* db, const char* name);
    // Whether `entries` still has an earlier version's layout.
    static bool holdsJsonRows(sqlite3* db);
    // Rewrites an earlier version's rows into this version's layout, within the caller's
    // transaction. A row that cannot be read as an entry is kept as it was in
    // `unreadable_entries`, so that nothing is thrown away.
    static void convertJsonRows(sqlite3* db);
    // Adds the column of a text's formatted form to an `entries` of the layout before it.
    static void addFormattedColumn(sqlite3* db);
    // Adds the column of copied files to an `entries` of a layout before it.
    static void addFilesColumn(sqlite3* db);
    // Adds the column of where an entry came from (the clipboard, or the primary selection).
    static void addOriginColumn(sqlite3* db);
    // Fails unless `entries` has this version's columns.
    static void check(sqlite3* db);
    // Creates the change count and the triggers that keep it, when missing.
    static void createStamp(sqlite3* db);
    // The stamp, or none in a database without one.
    static std::optional<HistoryStamp> stamp(sqlite3* db);
    // How many rows `entries` holds.
    static qint64 count(sqlite3* db);
    // The positions and ids of the newest `limit` rows, newest first.
    static std::vector<std::pair<qint64, std::string>> newestIds(sqlite3* db, int limit);

    // An insert into `table` of an entry's columns (parameters 1 to 16) and, when `withPosition`,
    // its position (kPositionParameter); on an id stored already the row is replaced or kept.
    static std::string insertSql(const char* table, bool withPosition, OnConflict onConflict);
    static void bind(SqliteStatement& insert, const ClipboardItem& item);

    // Reads the rows of `entries` that `filter` selects ("WHERE … ORDER BY …", its parameters
    // bound by `bindFilter`), in either layout; `visit` gets each entry with its position.
    // Answers how many rows could not be read as entries; they are skipped.
    static qint64 read(sqlite3* db, const std::string& filter,
                       const std::function<void(SqliteStatement&)>& bindFilter,
                       const std::function<void(qint64 position, ClipboardItem item)>& visit);
};

} // namespace quillet
