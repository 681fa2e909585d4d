/*
 * Stores each preference as its own file, <key>.pref, in one folder: a 24-byte header naming the
 * value type and payload length, then the payload. Reads look in the in-memory queue first, then
 * map the file and decode it. Writes and removals take a store-wide generation, are recorded as
 * the key's pending value and are handed to a one-thread pool, where runWrite replaces or unlinks
 * the file. Because only the newest pending value per key is kept and m_written remembers the last
 * generation done, a queued job can find its work already covered and just return that result.
 */
#include "services/FilePreferencesStore.h"

#include "core/QuilletError.h"
#include "core/Uuid.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {
namespace {

// A key names a file in the folder: ASCII letters, digits and "_", then also "." and "-", at most
// 128 characters; nothing that could leave the folder or hide the file.
bool isPlainKey(QStringView key) {
    constexpr qsizetype kLongest = 128;
    if (key.isEmpty() || key.size() > kLongest)
        return false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                           (c >= u'0' && c <= u'9') || c == u'_' ||
                           (i > 0 && (c == u'.' || c == u'-'));
        if (!plain)
            return false;
    }
    return true;
}

// File layout: "QPRF", version, value type, two zero bytes, payload length (u64 LE), element
// count (u32 LE, string lists only), four zero bytes, then the payload.
constexpr char kMagic[4] = {'Q', 'P', 'R', 'F'};
constexpr char kVersion = 1;
// 4 magic bytes, version, tag and 2 zero bytes make 8; the length sits at 8..15, the count at
// 16..19, and padding fills up to 24. decodeFile reads the length and count at these offsets.
constexpr size_t kHeaderSize = 24;
constexpr const char* kSuffix = ".pref";

enum class TypeTag : char { Integer = 1, Boolean = 2, String = 3, StringList = 4 };

// Appends the low `bytes` bytes of value, least significant first: 0x0102 with 2 bytes gives 0x02,
// 0x01.
void putLE(std::string& out, quint64 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Inverse of putLE: it walks from the highest byte down, shifting left each time, so 0x02, 0x01
// gives back 0x0102. decodeFile calls it only at offsets its size checks cover.
quint64 getLE(std::string_view in, size_t at, int bytes) {
    quint64 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(in[at + size_t(i)]);
    return value;
}

std::string header(TypeTag tag, size_t payloadLength, quint32 count) {
    std::string h(kMagic, 4);
    h.push_back(kVersion);
    h.push_back(static_cast<char>(tag));
    h.append(2, '\0');
    putLE(h, payloadLength, 8);
    putLE(h, count, 4);
    h.append(4, '\0');
    return h;
}

// Reads errno when called, so it must be built before any later system call can change errno; the
// callers below build it before close and unlink.
QString systemError(const char* what, const QString& path) {
    return QStringLiteral("%1 %2: %3")
        .arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Loops because write may take fewer bytes than asked or be interrupted by a signal. EINTR
// retries; any other error stops with false.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Flushes the folder itself, so a rename or unlink just done in it survives a crash. Returns an
// empty string on success.
QString syncDirectory(const QString& directory) {
    const int dfd =
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return systemError("Cannot open", directory);
    const bool ok = ::fsync(dfd) == 0;
    ::close(dfd);
    return ok ? QString() : systemError("Cannot flush", directory);
}

// Replaces `path` with what `writeBody(fd)` writes, so that the file holds either its old or
// its new contents at every moment, and the new contents survive a crash once this returns.
template <typename WriteBody>
QString replaceFile(const QString& directory, const QString& path, WriteBody&& writeBody) {
    // A random suffix on each write plus O_EXCL keep two writes from ever opening the same
    // temporary, and 0600 makes the file owner-only from the start.
    const QString temporary = path + QStringLiteral(".tmp-") + randomUuid();
    const QByteArray tmpName = QFile::encodeName(temporary);
    const int fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemError("Cannot create", temporary);
    // fdatasync before the rename puts the new bytes on disk before the name points at them;
    // otherwise a crash could leave the name on an empty or partial file.
    const bool written = writeBody(fd) && ::fdatasync(fd) == 0;
    // The message is built before close, which could change errno.
    const QString writeError = written ? QString() : systemError("Cannot write", temporary);
    ::close(fd);
    if (!written) {
        ::unlink(tmpName.constData());
        return writeError;
    }
    // rename replaces the old file in one step, so a reader opens either the old file or the new
    // one, never a mix.
    if (::rename(tmpName.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString error = systemError("Cannot replace", path);
        ::unlink(tmpName.constData());
        return error;
    }
    return syncDirectory(directory);
}

QString replaceFile(const QString& directory, const QString& path, const std::string& head,
                    std::string_view payload) {
    return replaceFile(directory, path, [&](int fd) {
        return writeAll(fd, head.data(), head.size()) &&
               writeAll(fd, payload.data(), payload.size());
    });
}

// Streams a deferred list: elements are produced a chunk at a time and the header, whose
// length is known only at the end, is written last.
QString replaceWithDeferredList(const QString& directory, const QString& path,
                                const StoredStringList& list) {
    // Bytes are written out whenever the buffer holds at least 1 MiB; the extra reserve leaves
    // room for the element that crosses that mark.
    constexpr size_t kChunk = 1 << 20;
    return replaceFile(directory, path, [&](int fd) {
        // The header's 24 bytes are skipped here and filled in by pwrite once the payload length
        // is known.
        if (::lseek(fd, off_t(kHeaderSize), SEEK_SET) < 0)
            return false;
        std::string chunk;
        chunk.reserve(kChunk + 64 * 1024);
        size_t payload = 0;
        for (qsizetype i = 0; i < list.size(); ++i) {
            list.produceEncoded(i, chunk);
            // The last element always flushes what remains. An empty list writes no payload, only
            // the header: a 24-byte file declaring length 0 and count 0.
            if (chunk.size() >= kChunk || i + 1 == list.size()) {
                if (!writeAll(fd, chunk.data(), chunk.size()))
                    return false;
                payload += chunk.size();
                chunk.clear();
            }
        }
        const std::string head = header(TypeTag::StringList, payload, quint32(list.size()));
        return ::pwrite(fd, head.data(), head.size(), 0) == ssize_t(head.size());
    });
}

QString writeValue(const QString& directory, const QString& path,
                   const PreferencesStore::Value& value) {
    // An integer is stored as its 8 two's-complement bytes, little-endian, so -1 becomes eight
    // 0xFF bytes; a bool is one byte, 1 or 0.
    if (const auto* n = std::get_if<qint64>(&value)) {
        std::string payload;
        putLE(payload, static_cast<quint64>(*n), 8);
        return replaceFile(directory, path, header(TypeTag::Integer, payload.size(), 0), payload);
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        const std::string payload(1, *b ? '\1' : '\0');
        return replaceFile(directory, path, header(TypeTag::Boolean, 1, 0), payload);
    }
    if (const auto* s = std::get_if<QString>(&value)) {
        const QByteArray utf8 = s->toUtf8();
        const std::string_view payload(utf8.constData(), size_t(utf8.size()));
        return replaceFile(directory, path, header(TypeTag::String, payload.size(), 0), payload);
    }
    // Any other alternative is a string list. A deferred list is streamed; an encoded one is
    // written in one piece with its element count in the header.
    const auto& list = std::get<StoredStringList>(value);
    if (list.isDeferred())
        return replaceWithDeferredList(directory, path, list);
    const std::string_view payload = list.encoded();
    return replaceFile(directory, path,
                       header(TypeTag::StringList, payload.size(), quint32(list.size())), payload);
}

QString removeFile(const QString& directory, const QString& path) {
    // A file that is already gone counts as removed, and the folder is still flushed.
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return systemError("Cannot remove", path);
    return syncDirectory(directory);
}

QuilletError unreadable(const QString& path) {
    return QuilletError(QuilletError::Kind::Storage, QStringLiteral("Cannot read %1").arg(path));
}

} // namespace

FilePreferencesStore::FilePreferencesStore(QString directory)
    : m_directory(std::move(directory)) {
    // One thread writes every file, so jobs run in queue order; a timeout of -1 keeps that thread
    // instead of letting it expire.
    m_writer.setMaxThreadCount(1);
    m_writer.setExpiryTimeout(-1);
    QDir().mkpath(m_directory);
    // Only the owner may list, read or enter the folder.
    QFile::setPermissions(m_directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    removeStaleTemporaries();
}

FilePreferencesStore::~FilePreferencesStore() {
    // Queued jobs capture `this`, so the pool is drained before the members they use are
    // destroyed.
    m_writer.waitForDone();
}

void FilePreferencesStore::removeStaleTemporaries() const {
    // Left behind by a process that died in the middle of a write; never the current value.
    const QDir dir(m_directory);
    for (const QString& name : dir.entryList({QStringLiteral("*.tmp-*")}, QDir::Files))
        QFile::remove(dir.filePath(name));
}

QString FilePreferencesStore::pathFor(const QString& key) const {
    return pathIn(m_directory, key);
}

// Throws an Argument error for a key isPlainKey refuses; the key "theme" gives
// <directory>/theme.pref.
QString FilePreferencesStore::pathIn(const QString& directory, const QString& key) {
    if (!isPlainKey(key))
        throw QuilletError(QuilletError::Kind::Argument, QStringLiteral("Invalid preference key"));
    return directory + QLatin1Char('/') + key + QLatin1String(kSuffix);
}

std::optional<PreferencesStore::Value> FilePreferencesStore::readOnly(const QString& directory,
                                                                      const QString& key) {
    return readFile(pathIn(directory, key));
}

std::optional<PreferencesStore::Value> FilePreferencesStore::value(const QString& key) const {
    // pathFor validates the key first and throws for a bad one.
    const QString path = pathFor(key);
    {
        // A value queued but not yet written wins over the file, so a read straight after setValue
        // sees it. A queued removal holds an empty value and reads as absent.
        std::lock_guard lock(m_mutex);
        if (auto it = m_pending.find(key); it != m_pending.end())
            return it->second.value;
    }
    return readFile(path);
}

std::optional<PreferencesStore::Value> FilePreferencesStore::readFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file means the key has no value; any other failure to open throws.
        if (errno == ENOENT)
            return std::nullopt;
        throw unreadable(path);
    }
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    // A failed fstat counts as size 0, and a file of size 0 is not mapped, so both end as
    // unreadable.
    const auto size = statted ? size_t(st.st_size) : 0;
    // Mapped, not copied: a long list's elements are read once and dropped.
    void* map =
        size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (map == MAP_FAILED)
        throw unreadable(path);
    // The mapping is released when the last holder of `owner` lets go: right after decoding for a
    // scalar, later for a list that holds on to it.
    std::shared_ptr<const void> owner(
        map, [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
    auto value =
        decodeFile(std::string_view(static_cast<const char*>(map), size), std::move(owner));
    if (!value)
        throw unreadable(path);
    return value;
}

std::optional<PreferencesStore::Value>
FilePreferencesStore::decodeFile(std::string_view file, std::shared_ptr<const void> owner) {
    // Refuses files shorter than the header, or with other magic bytes or another version.
    if (file.size() < kHeaderSize || file.compare(0, 4, std::string_view(kMagic, 4)) != 0 ||
        file[4] != kVersion)
        return std::nullopt;
    const std::string_view head = file.substr(0, kHeaderSize);
    const size_t length = file.size() - kHeaderSize;
    // The declared length must equal the bytes actually present, so a truncated or extended file
    // is refused.
    if (getLE(head, 8, 8) != length)
        return std::nullopt;
    const std::string_view payload = file.substr(kHeaderSize);
    // An unknown type tag matches no case and falls through to nullopt.
    switch (static_cast<TypeTag>(file[5])) {
    case TypeTag::Integer:
        if (length != 8)
            return std::nullopt;
        return Value(static_cast<qint64>(getLE(payload, 0, 8)));
    case TypeTag::Boolean:
        if (length != 1)
            return std::nullopt;
        // Any nonzero byte reads as true.
        return Value(payload[0] != '\0');
    case TypeTag::String:
        return Value(QString::fromUtf8(payload.data(), qsizetype(length)));
    case TypeTag::StringList: {
        auto list = StoredStringList::fromEncoded(std::move(owner), payload,
                                                  static_cast<quint32>(getLE(head, 16, 4)));
        if (!list)
            return std::nullopt;
        return Value(std::move(*list));
    }
    }
    return std::nullopt;
}

QCoro::Task<> FilePreferencesStore::setValue(const QString& key, Value value) {
    return enqueue(key, std::move(value));
}

QCoro::Task<> FilePreferencesStore::remove(const QString& key) {
    return enqueue(key, std::nullopt);
}

QCoro::Task<> FilePreferencesStore::enqueue(QString key, std::optional<Value> value) {
    pathFor(key); // rejects a bad key before anything is queued
    quint64 generation = 0;
    {
        std::lock_guard lock(m_mutex);
        generation = ++m_generation;
        // The generation counter is shared by all keys. Overwriting m_pending[key] drops any older
        // value still queued for that key, because the job that runs first writes the newest one.
        m_pending[key] = Pending{generation, std::move(value)};
    }
    // The job captures the key and generation by value. The coroutine resumes when the writer
    // thread finishes the job, and turns a non-empty message into a Storage error.
    auto write =
        QtConcurrent::run(&m_writer, [this, key, generation] { return runWrite(key, generation); });
    const QString error = co_await write;
    if (!error.isEmpty())
        throw QuilletError(QuilletError::Kind::Storage, error);
}

QString FilePreferencesStore::runWrite(const QString& key, quint64 generation) {
    Pending pending;
    {
        std::lock_guard lock(m_mutex);
        // Example: setValue(k, a) and setValue(k, b) take generations 5 and 6. Job 5 finds b
        // pending and writes it as generation 6, so job 6 finds m_written at 6 and returns job 5's
        // result without touching the disk.
        if (auto w = m_written.find(key);
            w != m_written.end() && w->second.generation >= generation)
            return w->second.error; // a later write already covered this one
        auto p = m_pending.find(key);
        // No pending entry means a finished write already cleared it.
        if (p == m_pending.end())
            return {};
        pending = p->second;
    }
    const QString path = pathFor(key);
    // The file work runs without the lock, so value() and new enqueue calls are not held up by the
    // disk.
    const QString error = pending.value ? writeValue(m_directory, path, *pending.value)
                                        : removeFile(m_directory, path);
    std::lock_guard lock(m_mutex);
    m_written[key] = Written{pending.generation, error};
    // The pending entry goes only when its own value was written. A newer value queued in the
    // meantime stays for its job, and after a failure the value stays pending, so value() keeps
    // returning it.
    if (auto p = m_pending.find(key);
        error.isEmpty() && p != m_pending.end() && p->second.generation == pending.generation)
        m_pending.erase(p);
    return error;
}

} // namespace quillet
