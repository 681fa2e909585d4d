#pragma once

#include "models/ClipboardItem.h"

#include <QString>

#include <functional>

struct sqlite3;

namespace quillet {

class HistorySnapshot;

// Reads the whole list split by position into `parts` runs, at the same time on one thread per
// core: the calling one over `db`, the others over read-only connections of their own to the
// database at `path`. Each thread takes the next run not yet taken, so one slowed down leaves
// more of the work to the others; `visit` gets each entry with its run, newest first within it.
// Failures of the database (SqliteFailure) and of `visit` reach the caller once every thread has
// stopped.
class HistoryPartsReader final {
public:
    HistoryPartsReader() = delete;

    using Visit = std::function<void(int part, ClipboardItem item)>;

    // Reads the rows whole (`visit` is called on any of the threads); answers how many rows could
    // not be read as entries.
    static qint64 read(sqlite3* db, const QString& path, int parts, const Visit& visit);
    // Reads the list from a snapshot of it instead, on as many threads, when every record of it
    // is sound and `unchanged` (asked after the read) says the database is still as the
    // snapshot has it; false otherwise, with nothing visited. `visit` is called on the calling
    // thread.
    static bool readSnapshot(const HistorySnapshot& snapshot, int parts,
                             const std::function<bool()>& unchanged, const Visit& visit);
};

} // namespace quillet
