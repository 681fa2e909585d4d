#pragma once

#include "models/ClipboardItemText.h"
#include "services/HistoryEntryTable.h"

#include <QString>

#include <memory>
#include <optional>
#include <string_view>

namespace quillet {

// The texts of the whole history as blocks a search reads (bitmap, then characters) in one file
// beside the database, mapped read-only: a start that finds it written at the database's current
// stamp reads only the short columns and points each entry into the mapping, so the texts are
// neither copied nor rebuilt, and stay in the page cache (reclaimable) until a search reads them.
// A file is only ever replaced whole (written aside, flushed, renamed over), never changed in
// place, so a mapping stays valid while any entry reads it.
class HistoryTextSnapshot final : public std::enable_shared_from_this<HistoryTextSnapshot> {
public:
    ~HistoryTextSnapshot();
    HistoryTextSnapshot(const HistoryTextSnapshot&) = delete;
    HistoryTextSnapshot& operator=(const HistoryTextSnapshot&) = delete;

    // The file at `path` when it is whole and written at `stamp`; none when it is missing, of
    // another stamp or inconsistent in any way.
    static std::shared_ptr<HistoryTextSnapshot> open(const QString& path,
                                                     const HistoryStamp& stamp);

    // How many texts it holds.
    qint64 count() const { return m_count; }
    // The text of the entry at `position` with `id`; none when the file holds no such entry.
    // `near` is where the entry is looked for first, and is set to where it was found: entries
    // read newest first lie one before the other.
    std::optional<ClipboardItemText> text(qint64 position, std::string_view id, qint64& near) const;
    // The index is read only while the history loads: its pages are let go afterwards.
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
    HistoryTextSnapshot(const char* map, size_t size);
    const Record* records() const;

    const char* m_map;
    size_t m_size;
    qint64 m_count = 0;
    size_t m_indexOffset = 0;
};

} // namespace quillet
