#include "services/HistoryPartsReader.h"

#include "core/BackgroundWork.h"
#include "services/HistoryEntryTable.h"
#include "services/HistorySnapshot.h"
#include "services/SqliteReadConnection.h"
#include "services/SqliteStatement.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace quillet {
namespace {

// Rows with a position in [from, to], newest first.
qint64 readRowRange(sqlite3* db, qint64 from, qint64 to,
                    const std::function<void(ClipboardItem)>& visit) {
    return HistoryEntryTable::read(
        db, "WHERE position BETWEEN ?1 AND ?2 ORDER BY position DESC",
        [from, to](SqliteStatement& select) {
            select.bindInt(1, from);
            select.bindInt(2, to);
        },
        [&](qint64, ClipboardItem item) { visit(std::move(item)); });
}

// Runs `work` on the calling thread and, at the same time, on threads of the pool: one per core,
// `parts` at most in all; `work` is told whether it runs on the calling thread. The threads share
// the caller's frame, so any failure is caught where it happens and the first one is thrown only
// once all of them have stopped.
void onEveryCore(int parts, const std::function<void(bool calling)>& work) {
    const auto guarded = [&work](bool calling) -> std::exception_ptr {
        try {
            work(calling);
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    };
    const int threads = std::clamp(QThread::idealThreadCount(), 1, parts);
    std::vector<QFuture<std::exception_ptr>> others;
    for (int thread = 1; thread < threads; ++thread)
        others.push_back(QtConcurrent::run(&BackgroundWork::pool(), guarded, false));
    std::exception_ptr failure = guarded(true);
    for (auto& other : others) {
        if (std::exception_ptr f = other.result(); f && !failure)
            failure = f;
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

qint64 HistoryPartsReader::read(sqlite3* db, const QString& path, int parts, const Visit& visit) {
    // Two subqueries: SQLite answers a lone min() or max() from the index, but scans the whole
    // table for both in one.
    SqliteStatement bounds(db, "SELECT (SELECT min(position) FROM entries), "
                               "(SELECT max(position) FROM entries)");
    bounds.step();
    if (bounds.isNull(0))
        return 0;
    const qint64 low = bounds.integer(0);
    const qint64 high = bounds.integer(1);
    const qint64 span = high - low + 1;
    const auto top = [&](int part) {
        return high - span * part / parts;
    };
    std::atomic<int> next{0};
    std::atomic<qint64> unreadable{0};
    onEveryCore(parts, [&](bool calling) {
        std::optional<SqliteReadConnection> reader;
        if (!calling) {
            if (next >= parts)
                return; // started late, with nothing left to read
            try {
                reader.emplace(path);
            } catch (const SqliteFailure&) {
                return; // the other threads read this one's share
            }
        }
        sqlite3* connection = reader ? reader->handle() : db;
        try {
            for (int part = next++; part < parts; part = next++) {
                unreadable +=
                    readRowRange(connection, top(part + 1) + 1, top(part),
                                 [&](ClipboardItem item) { visit(part, std::move(item)); });
            }
        } catch (...) {
            next = parts; // the others stop after their current run
            throw;
        }
    });
    return unreadable;
}

bool HistoryPartsReader::readSnapshot(const HistorySnapshot& snapshot, int parts,
                                      const std::function<bool()>& unchanged, const Visit& visit) {
    // Run `part` holds the entries with an index in [start(part + 1), start(part)), newest first.
    const qint64 count = snapshot.count();
    const auto start = [count, parts](int part) {
        return count - count * part / parts;
    };
    std::vector<std::vector<ClipboardItem>> runs(static_cast<size_t>(parts));
    std::atomic<int> next{0};
    std::atomic<bool> whole{true};
    // Reads run `part`; false at its first unsound record.
    const auto readRun = [&](int part) {
        std::vector<ClipboardItem>& run = runs[size_t(part)];
        run.reserve(size_t(start(part) - start(part + 1)));
        for (qint64 index = start(part) - 1; index >= start(part + 1); --index) {
            std::optional<ClipboardItem> item = snapshot.entryAt(index);
            if (!item)
                return false;
            run.push_back(std::move(*item));
        }
        return true;
    };
    onEveryCore(parts, [&](bool) {
        try {
            for (int part = next++; part < parts && whole; part = next++) {
                if (!readRun(part))
                    whole = false;
            }
        } catch (...) {
            whole = false; // the others stop after their current run
            throw;
        }
    });
    if (!whole || !unchanged())
        return false;
    for (size_t part = 0; part < runs.size(); ++part) {
        for (ClipboardItem& item : runs[part])
            visit(int(part), std::move(item));
    }
    return true;
}

} // namespace quillet
