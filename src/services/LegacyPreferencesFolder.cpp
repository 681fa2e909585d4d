/*
 * Reads the per-key files of the old preferences folder without changing them. files lists each
 * "*.pref" whose stem is a plain key, and readOnly reads one key's file; both go through readFile.
 * readFile maps the file and hands its bytes to decodeFile. decodeFile checks the magic, version
 * and payload length in the 24-byte header, then decodes the payload by its type byte. A string
 * list keeps the mapping alive through the shared owner, which unmaps it when released.
 */
#include "services/LegacyPreferencesFolder.h"

#include "core/QuilletError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {
namespace {

// File layout: "QPRF", version, value type, two zero bytes, payload length (u64 LE), element
// count (u32 LE, string lists only), four zero bytes, then the payload.
constexpr char kMagic[4] = {'Q', 'P', 'R', 'F'};
constexpr char kVersion = 1;
constexpr size_t kHeaderSize = 24;
constexpr QLatin1StringView kSuffix(".pref");

enum class TypeTag : char { Integer = 1, Boolean = 2, String = 3, StringList = 4 };

// Little-endian, with the highest offset shifted in first. Example: bytes 0x02 0x01 with bytes 2
// give 0x0102 = 258. Callers must keep at + bytes within in.
quint64 getLE(std::string_view in, size_t at, int bytes) {
    quint64 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(in[at + size_t(i)]);
    return value;
}

// opened with an empty value means a file that opened but was empty or did not decode; opened
// false means it could not be opened or mapped.
struct Read {
    bool opened = false;
    std::optional<PreferencesStore::Value> value;
};

Read readFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    // A failed fstat gives size 0, so no mapping is attempted.
    const auto size = statted ? size_t(st.st_size) : 0;
    // Mapped, not copied: a long list's elements are read once and dropped.
    void* map =
        size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    // The descriptor is already closed here; the mapping stays valid without it.
    if (!statted || (size > 0 && map == MAP_FAILED))
        return {};
    // An empty file counts as opened but has no value, and no zero-length mmap is tried.
    if (size == 0)
        return {.opened = true};
    // Unmaps with the same size. decodeFile passes the owner on to a string list, which can
    // outlive this call.
    std::shared_ptr<const void> owner(
        map, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
    return {.opened = true,
            .value = LegacyPreferencesFolder::decodeFile(
                std::string_view(static_cast<const char*>(map), size), std::move(owner))};
}

} // namespace

std::vector<LegacyPreferencesFolder::File>
LegacyPreferencesFolder::files(const QString& directory) {
    std::vector<File> found;
    const QDir dir(directory);
    for (const QString& name : dir.entryList({QStringLiteral("*.pref")}, QDir::Files)) {
        // Strips ".pref": "retention_days.pref" gives "retention_days". Names that are not plain
        // keys are skipped.
        const QString key = name.chopped(kSuffix.size());
        if (!PreferencesStore::isPlainKey(key))
            continue;
        const QString path = dir.filePath(name);
        Read read = readFile(path);
        // Kept even without a value, so opened files that did not decode show up as damaged.
        found.push_back({key, path, std::move(read.value), read.opened});
    }
    return found;
}

QStringList LegacyPreferencesFolder::staleTemporaries(const QString& directory) {
    const QDir dir(directory);
    QStringList paths;
    for (const QString& name : dir.entryList({QStringLiteral("*.pref.tmp-*")}, QDir::Files))
        paths << dir.filePath(name);
    return paths;
}

std::optional<PreferencesStore::Value> LegacyPreferencesFolder::readOnly(const QString& directory,
                                                                         const QString& key) {
    if (!PreferencesStore::isPlainKey(key))
        throw QuilletError(QuilletError::Kind::Argument, QStringLiteral("Invalid preference key"));
    const QString path = directory + QLatin1Char('/') + key + kSuffix;
    Read read = readFile(path);
    // Only a missing file reads as no value. A file that exists but cannot be opened or decoded
    // falls through to the Storage error.
    if (!read.opened && !QFileInfo::exists(path))
        return std::nullopt;
    if (!read.value)
        throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("Cannot read %1").arg(path));
    return std::move(read.value);
}

std::optional<PreferencesStore::Value>
LegacyPreferencesFolder::decodeFile(std::string_view file, std::shared_ptr<const void> owner) {
    // Checked first, so the fixed header offsets read below stay inside the bytes.
    if (file.size() < kHeaderSize || file.compare(0, 4, std::string_view(kMagic, 4)) != 0 ||
        file[4] != kVersion)
        return std::nullopt;
    const std::string_view head = file.substr(0, kHeaderSize);
    const size_t length = file.size() - kHeaderSize;
    // The declared length must equal the bytes after the header: a 32-byte file must declare 8.
    if (getLE(head, 8, 8) != length)
        return std::nullopt;
    const std::string_view payload = file.substr(kHeaderSize);
    // Byte 5 is the type. An unknown tag leaves the switch and reads as damaged.
    switch (static_cast<TypeTag>(file[5])) {
    case TypeTag::Integer:
        if (length != 8)
            return std::nullopt;
        return Value(static_cast<qint64>(getLE(payload, 0, 8)));
    case TypeTag::Boolean:
        if (length != 1)
            return std::nullopt;
        return Value(payload[0] != '\0');
    case TypeTag::String:
        // The whole payload is UTF-8 text, with no terminator expected.
        return Value(QString::fromUtf8(payload.data(), qsizetype(length)));
    case TypeTag::StringList: {
        // The element count sits at offset 16, four bytes. fromEncoded returns nothing when the
        // payload does not match it.
        auto list = StoredStringList::fromEncoded(std::move(owner), payload,
                                                  static_cast<quint32>(getLE(head, 16, 4)));
        if (!list)
            return std::nullopt;
        return Value(std::move(*list));
    }
    }
    return std::nullopt;
}

} // namespace quillet
