/*
 * Writes and maps a binary file of the whole history: a header, then each entry's text block
 * padded to 8 bytes, then one fixed-size record per entry in ascending position, then a string
 * area of the entries' UTF-8 fields. write streams the blocks to disk as entries arrive and keeps
 * records and strings in memory, appending them at the end and filling in the header last. open
 * maps the file and keeps it only when the header matches the stamp and its areas fit the file.
 * entryAt checks each record's ranges before building an entry whose text points into the mapping,
 * and the shared pointer keeps that mapping alive. newestAre compares the newest records with the
 * database's rows.
 */
#include "services/HistorySnapshot.h"

#include "models/ClipboardItem.h"
#include "models/ClipboardItemColumns.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {
namespace {

constexpr std::array<char, 8> kMagic{'Q', 'T', 'E', 'X', 'T', 'S', '\r', '\n'};
// open rejects a file of any other version, and also one whose recordSize differs from this
// build's Record.
constexpr quint32 kVersion = 4;
// The strings of an entry, in this order, in the string area: UTF-8 as the database holds them.
enum Field { Id, Type, SourceApp, ImageUrl, OriginDeviceId, BoardId, Html, Files, FieldCount };
// Record flags.
constexpr quint32 kCreatedUtc = 1;
constexpr quint32 kUpdated = 2;
constexpr quint32 kUpdatedUtc = 4;
constexpr quint32 kFromSelection = 8;
// The stamp's uid must be exactly this many bytes; both open and write refuse any other length,
// and the header stores it without a terminator.
constexpr size_t kUidBytes = 32;

// The record keeps only this hash of the id's UTF-8 bytes, so newestAre can compare ids without
// reading the string area.
quint64 idHash(std::string_view id) {
    quint64 hash = 0xcbf29ce484222325ULL; // FNV-1a
    for (const char c : id) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Keeps an absent field absent, so its length is written as -1 and an empty string stays distinct
// from none.
std::optional<QByteArray> utf8Of(const std::optional<QString>& text) {
    return text ? std::optional<QByteArray>(text->toUtf8()) : std::nullopt;
}

// Rounds up to a multiple of 8, e.g. 13 gives 16 and 16 stays 16; sizeof(Header) is a multiple of
// 8, so every block and the index start 8-aligned.
size_t aligned(size_t offset) {
    return (offset + 7) & ~size_t(7);
}

} // namespace

// Copied byte for byte from and to the file's start; its fields are all fixed-width, with no
// padding between them.
struct HistorySnapshot::Header {
    std::array<char, 8> magic;
    quint32 version;
    quint32 recordSize;
    std::array<char, kUidBytes> uid;
    qint64 generation;
    qint64 count;
    quint64 indexOffset;
    quint64 fileSize;
    quint64 stringsOffset; // after the index, to the end of the file
};

// One per entry, written and mapped as raw bytes; write value-initialises it, so the unused fields
// are zero in the file.
struct HistorySnapshot::Record {
    qint64 position;
    quint64 idHash;
    quint64 offset; // of the block, from the file's start
    qint64 length;
    std::array<qint64, 4> partLengths;
    quint32 words;
    quint32 letters;
    quint32 latin1;
    quint32 unused;
    qint64 createdAt;
    qint64 updatedAt;
    quint32 flags;
    quint32 unused2;
    quint64 strings;                              // where its strings start in the string area
    std::array<qint32, FieldCount> stringLengths; // -1: absent
};

// Takes ownership of the mapping, which the destructor unmaps.
HistorySnapshot::HistorySnapshot(const char* map, size_t size)
    : m_map(map)
    , m_size(size) {
}

HistorySnapshot::~HistorySnapshot() {
    ::munmap(const_cast<char*>(m_map), m_size);
}

std::shared_ptr<HistorySnapshot> HistorySnapshot::open(const QString& path,
                                                       const HistoryStamp& stamp) {
    if (stamp.uid.size() != kUidBytes)
        return nullptr;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info {};
    void* map = MAP_FAILED;
    size_t size = 0;
    // A file shorter than the header is never mapped, so the header copy below cannot read past
    // the mapping.
    if (::fstat(fd, &info) == 0 && info.st_size >= qint64(sizeof(Header))) {
        size = size_t(info.st_size);
        map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    }
    ::close(fd);
    if (map == MAP_FAILED)
        return nullptr;
    // Made before the checks so that each early return unmaps through the destructor.
    std::shared_ptr<HistorySnapshot> snapshot(
        new HistorySnapshot(static_cast<const char*>(map), size));
    Header header;
    std::memcpy(&header, map, sizeof header);
    // count is bounded by a division, so count * sizeof(Record) cannot overflow; e.g. size 1000
    // and indexOffset 424 allow at most 576 / 144 = 4 records. The strings must then start right
    // after the index and run to the end of the file.
    const bool whole =
        header.magic == kMagic && header.version == kVersion &&
        header.recordSize == sizeof(Record) && header.fileSize == size &&
        std::string_view(header.uid.data(), header.uid.size()) == stamp.uid &&
        header.generation == stamp.generation && header.count >= 0 &&
        header.indexOffset % alignof(Record) == 0 && header.indexOffset >= sizeof(Header) &&
        header.indexOffset <= size &&
        quint64(header.count) <= (size - header.indexOffset) / sizeof(Record) &&
        header.stringsOffset == header.indexOffset + quint64(header.count) * sizeof(Record);
    if (!whole)
        return nullptr;
    snapshot->m_count = header.count;
    snapshot->m_indexOffset = size_t(header.indexOffset);
    snapshot->m_stringsOffset = size_t(header.stringsOffset);
    return snapshot;
}

// open checks that indexOffset is a multiple of alignof(Record), and the mapping starts on a page
// boundary, so these records are aligned.
const HistorySnapshot::Record* HistorySnapshot::records() const {
    return reinterpret_cast<const Record*>(m_map + m_indexOffset);
}

// The checks use subtraction from m_indexOffset, which never overflows. block.bytes() can exceed
// length, so the block's full extent is checked again once isSoundBlock accepts it.
// shared_from_this lets the text keep the mapping alive.
std::optional<ClipboardItemText> HistorySnapshot::textOf(const Record& record) const {
    // The block must lie between the header and the index.
    if (record.offset < sizeof(Header) || record.offset > m_indexOffset || record.length < 0 ||
        quint64(record.length) > m_indexOffset - record.offset || record.latin1 > 1)
        return std::nullopt;
    ClipboardItemText::Block block;
    block.data = m_map + record.offset;
    block.length = qsizetype(record.length);
    block.latin1 = record.latin1 != 0;
    block.words = record.words;
    block.letters = record.letters;
    for (size_t i = 0; i < block.partLengths.size(); ++i)
        block.partLengths[i] = qsizetype(record.partLengths[i]);
    if (!ClipboardItemText::isSoundBlock(block) || block.bytes() > m_indexOffset - record.offset)
        return std::nullopt;
    return ClipboardItemText::overBlock(block, shared_from_this());
}

// index must lie in [0, count()); it is not checked here.
std::optional<ClipboardItem> HistorySnapshot::entryAt(qint64 index) const {
    const Record& record = records()[index];
    // Its strings must lie in the string area.
    const size_t area = m_size - m_stringsOffset;
    // Each step below keeps at <= area, so area - at never wraps.
    if (record.strings > area)
        return std::nullopt;
    std::array<std::optional<std::string_view>, FieldCount> strings;
    size_t at = size_t(record.strings);
    for (size_t i = 0; i < strings.size(); ++i) {
        const qint32 length = record.stringLengths[i];
        if (length < 0)
            continue;
        if (size_t(length) > area - at)
            return std::nullopt;
        strings[i] = std::string_view(m_map + m_stringsOffset + at, size_t(length));
        at += size_t(length);
    }
    const std::optional<ClipboardItemText> text = textOf(record);
    // Id, Type and SourceApp are required, and any flag bit outside the four known ones rejects
    // the record; the other strings may be absent.
    if (!text || !strings[Id] || !strings[Type] || !strings[SourceApp] ||
        (record.flags & ~(kCreatedUtc | kUpdated | kUpdatedUtc | kFromSelection)) != 0)
        return std::nullopt;
    ClipboardItemColumns c;
    c.id = *strings[Id];
    c.type = *strings[Type];
    c.createdAt = record.createdAt;
    c.createdAtUtc = (record.flags & kCreatedUtc) != 0;
    // Only the selection is marked here; otherwise origin keeps the value ClipboardItemColumns
    // gives it.
    if (record.flags & kFromSelection)
        c.origin = std::string_view("selection");
    c.sourceApp = *strings[SourceApp];
    c.imageUrl = strings[ImageUrl];
    c.originDeviceId = strings[OriginDeviceId];
    c.boardId = strings[BoardId];
    c.html = strings[Html];
    c.files = strings[Files];
    // updatedAt is kept only when kUpdated is set, so a zero in the record is not read as a time.
    if (record.flags & kUpdated) {
        c.updatedAt = record.updatedAt;
        c.updatedAtUtc = (record.flags & kUpdatedUtc) != 0;
    }
    return ClipboardItem::fromColumns(c, *text);
}

// The last records are the newest, because write requires ascending positions. An empty rows
// answers true, and more rows than entries answers false.
bool HistorySnapshot::newestAre(const std::vector<std::pair<qint64, std::string>>& rows) const {
    if (qint64(rows.size()) > m_count)
        return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Record& record = records()[m_count - 1 - qint64(i)];
        const std::string& id = rows[i].second;
        if (record.position != rows[i].first || record.idHash != idHash(id))
            return false;
    }
    return true;
}

// from rounds indexOffset up to a page, e.g. with 4096-byte pages 10000 gives 12288, so a page
// also holding a text block is kept. Dropped pages of this shared read-only mapping are read again
// from the file if touched.
void HistorySnapshot::releaseIndex() const {
    // Whole pages inside the index only; the last block may share the first.
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const size_t from = (m_indexOffset + page - 1) / page * page;
    if (from < m_size)
        ::madvise(const_cast<char*>(m_map) + from, m_size - from, MADV_DONTNEED);
}

bool HistorySnapshot::write(const QString& path, const HistoryStamp& stamp, const Entries& entries,
                            QString* error) {
    if (stamp.uid.size() != kUidBytes) {
        if (error)
            *error = QStringLiteral("The history database has no stamp");
        return false;
    }
    // Written aside under a fixed name (a write cut short by the program's end is overwritten by
    // the next one), flushed to disk, then renamed over the snapshot.
    const QString aside = path + QStringLiteral(".new");
    QFile file(aside);
    bool renamed = false;
    // Nothing is left aside when the write fails, or when reading the entries throws.
    const auto removeAside = qScopeGuard([&] {
        if (!renamed) {
            file.close();
            QFile::remove(aside);
        }
    });
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Owner-only before a byte is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return fail(file.errorString());
    std::vector<Record> index;
    std::string strings;
    quint64 offset = sizeof(Header);
    // A zeroed header reserves its bytes, so the first block starts at sizeof(Header); the real
    // header is written last.
    bool written = file.write(QByteArray(qsizetype(sizeof(Header)), '\0')) == sizeof(Header);
    qint64 previous = 0;
    entries([&](qint64 position, const ClipboardItem& item) {
        if (!written)
            return;
        // Positions must rise strictly. A repeated or lower one stops the write, and the remaining
        // entries the walk still passes in are ignored.
        if (!index.empty() && position <= previous) { // the lookup needs them in order
            written = false;
            return;
        }
        previous = position;
        const ClipboardItemText::Block block = item.itemText().block();
        const QByteArray idUtf8 = item.id().toUtf8();
        Record record{};
        record.position = position;
        record.idHash = idHash(std::string_view(idUtf8.constData(), size_t(idUtf8.size())));
        record.offset = offset;
        record.length = block.length;
        for (size_t i = 0; i < block.partLengths.size(); ++i)
            record.partLengths[i] = block.partLengths[i];
        record.words = block.words;
        record.letters = block.letters;
        record.latin1 = block.latin1 ? 1 : 0;
        record.createdAt = item.createdAt().microsecondsSinceEpoch();
        record.flags = (item.createdAt().isUtc() ? kCreatedUtc : 0) |
                       (item.fromSelection() ? kFromSelection : 0);
        if (const auto& updated = item.updatedAt()) {
            record.updatedAt = updated->microsecondsSinceEpoch();
            record.flags |= kUpdated | (updated->isUtc() ? kUpdatedUtc : 0);
        }
        // The offset is relative to the string area, which entryAt measures from stringsOffset.
        record.strings = strings.size();
        const std::array<std::optional<QByteArray>, FieldCount> fields{
            idUtf8,
            clipboardItemTypeName(item.type()).toUtf8(),
            item.sourceApp().toUtf8(),
            utf8Of(item.imageUrl()),
            utf8Of(item.originDeviceId()),
            utf8Of(item.boardId()),
            utf8Of(item.html()),
            utf8Of(item.files())};
        for (size_t i = 0; i < fields.size(); ++i) {
            record.stringLengths[i] = fields[i] ? qint32(fields[i]->size()) : -1;
            if (fields[i])
                strings.append(fields[i]->constData(), size_t(fields[i]->size()));
        }
        index.push_back(record);
        static constexpr std::array<char, 8> kZeros{};
        // Pads the next block to 8 bytes: a 13-byte block gets 3 zero bytes and offset advances by
        // 16.
        const size_t padding = aligned(block.bytes()) - block.bytes();
        written = file.write(block.data, qint64(block.bytes())) == qint64(block.bytes()) &&
                  file.write(kZeros.data(), qint64(padding)) == qint64(padding);
        offset += block.bytes() + padding;
    });
    // Built only after the walk, when the index size and the string area's size are known.
    Header header{};
    header.magic = kMagic;
    header.version = kVersion;
    header.recordSize = sizeof(Record);
    std::copy(stamp.uid.begin(), stamp.uid.end(), header.uid.begin());
    header.generation = stamp.generation;
    header.count = qint64(index.size());
    header.indexOffset = offset;
    header.stringsOffset = offset + index.size() * sizeof(Record);
    header.fileSize = header.stringsOffset + strings.size();
    const qint64 indexBytes = qint64(index.size() * sizeof(Record));
    // The index and strings follow the last block, then the header overwrites the zeroed
    // placeholder at offset 0.
    written =
        written &&
        file.write(reinterpret_cast<const char*>(index.data()), indexBytes) == indexBytes &&
        file.write(strings.data(), qint64(strings.size())) == qint64(strings.size()) &&
        file.seek(0) &&
        file.write(reinterpret_cast<const char*>(&header), sizeof header) == qint64(sizeof header);
    // A failure with no file error can only come from the order check above.
    if (!written)
        return fail(file.error() != QFileDevice::NoError
                        ? file.errorString()
                        : QStringLiteral("The entries were not in order"));
    // fsync before the rename, so the name never points at contents that are not yet on disk.
    if (!file.flush() || ::fsync(file.handle()) != 0)
        return fail(file.errorString());
    file.close();
    // rename replaces the snapshot in one step; success disarms removeAside.
    renamed =
        ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData()) == 0;
    return renamed || fail(QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace quillet
