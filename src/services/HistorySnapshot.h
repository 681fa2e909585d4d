#pragma once

#include "models/ClipboardItemText.h"
#include "services/HistoryEntryTable.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet {

// The whole history in one file beside the database, mapped read-only: each entry's text as the
// block a search reads (bitmap, then characters), its other fields in an index and a string area.
// A start that finds it written at the database's current stamp reads the entries from it alone
// and points each text into the mapping, so the texts are neither copied nor rebuilt, and stay in
// the page cache (reclaimable) until a search reads them.
// A file is only ever replaced whole (written aside, flushed, renamed over), never changed in
// place, so a mapping stays valid while any entry reads it.
class HistorySnapshot final : public std::enable_shared_from_this<HistorySnapshot> {
public:
    ~HistorySnapshot();
    HistorySnapshot(const HistorySnapshot&) = delete;
    HistorySnapshot& operator=(const HistorySnapshot&) = delete;

    // The file at `path` when it is whole and written at `stamp`; none when it is missing, of
    // another stamp or inconsistent in any way.
    static std::shared_ptr<HistorySnapshot> open(const QString& path, const HistoryStamp& stamp);

    // How many entries it holds.
    qint64 count() const { return m_count; }
    // The entry at `index` (0 is the oldest), its text in the mapping and every other field read
    // from the file; none when its record is inconsistent.
    std::optional<ClipboardItem> entryAt(qint64 index) const;
    // Whether its newest entries have the positions and ids of `rows` (newest first), as the
    // database gives them: a check that it belongs to the database beside it.
    bool newestAre(const std::vector<std::pair<qint64, std::string>>& rows) const;
    // The index and the strings are read only while the history loads: their pages are let go
    // afterwards.
    void releaseIndex() const;

    // Writes the file for the entries `entries` walks (each with its position, in ascending
    // order), written at `stamp`: aside first, then renamed over `path`. False with `error` set
    // when it could not be written; nothing is left behind then.
    using Entries = std::function<void(const std::function<void(qint64, const ClipboardItem&)>&)>;
    static bool write(const QString& path, const HistoryStamp& stamp, const Entries& entries,
                      QString* error);

private:
    struct Header;
    struct Record;
    HistorySnapshot(const char* map, size_t size);
    const Record* records() const;
    std::optional<ClipboardItemText> textOf(const Record& record) const;

    const char* m_map;
    size_t m_size;
    qint64 m_count = 0;
    size_t m_indexOffset = 0;
    size_t m_stringsOffset = 0;
};

} // namespace quillet
