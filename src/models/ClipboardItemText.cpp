#include "models/ClipboardItemText.h"

#include "core/JsonEscape.h"
#include "core/LoweredUnits.h"
#include "core/SubstringSearch.h"
#include "core/Utf8Latin1.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace quillet {

// One allocation: this header, the gram bitmap (filled on first use, or ahead of it in the
// background), then the characters.
class ClipboardItemText::Storage final {
public:
    // `partLengths`: the parts' lengths in the order of Part, -1 for one absent.
    static Storage* create(qsizetype length, bool latin1,
                           const std::array<qsizetype, 4>& partLengths) {
        const quint32 words = wordsFor(length);
        const size_t bytes = sizeof(Storage) + size_t(words) * 8 + size_t(length);
        void* place = ::operator new(bytes);
        return new (place) Storage(static_cast<const char*>(place) + sizeof(Storage), length,
                                   latin1, words, partLengths, {});
    }
    // About eight bits per character for its bigrams and trigrams, from 64 to 2,048 bits.
    static quint32 wordsFor(qsizetype length) {
        quint32 bits = 64;
        while (bits < 2048 && qsizetype(bits) < length * 8)
            bits *= 2;
        return bits / 64;
    }
    // Over a block held elsewhere, its bitmap already built.
    static Storage* over(const Block& block, std::shared_ptr<const void> keep) {
        auto* storage = new (::operator new(sizeof(Storage)))
            Storage(block.data, block.length, block.latin1, block.words, block.partLengths,
                    std::move(keep));
        storage->m_letters = block.letters;
        storage->m_ready.store(true, std::memory_order_relaxed);
        return storage;
    }
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    void retain() { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void release() {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            this->~Storage();
            ::operator delete(this);
        }
    }

    bool isLatin1() const { return m_latin1; }
    // The parts present lie in order, each followed by a space.
    qsizetype partLength(size_t part) const { return m_partLengths[part]; }
    qsizetype partOffset(size_t part) const {
        qsizetype offset = 0;
        for (size_t i = 0; i < part; ++i)
            offset += m_partLengths[i] >= 0 ? m_partLengths[i] + 1 : 0;
        return offset;
    }
    // In bytes: a character each as Latin-1, one to four in UTF-8.
    qsizetype length() const { return m_length; }
    char* chars() const { return const_cast<char*>(m_data) + size_t(m_words) * 8; }
    std::string_view bytes(qsizetype offset, qsizetype length) const {
        return std::string_view(chars() + offset, size_t(length));
    }
    QLatin1StringView narrow(qsizetype offset, qsizetype length) const {
        return QLatin1StringView(chars() + offset, length);
    }
    QUtf8StringView utf8(qsizetype offset, qsizetype length) const {
        return QUtf8StringView(chars() + offset, length);
    }
    bool sameCharacters(const Storage& other) const {
        return m_latin1 == other.m_latin1 && m_length == other.m_length &&
               std::memcmp(chars(), other.chars(), size_t(m_length)) == 0;
    }

    // Written only while the aids are built, which a block held elsewhere has already.
    quint64* bits() const { return reinterpret_cast<quint64*>(const_cast<char*>(m_data)); }
    quint32 words() const { return m_words; }
    quint32 bitMask() const { return m_words * 64 - 1; }
    quint32 letters() const { return m_letters; }
    bool hasAids() const { return m_ready.load(std::memory_order_acquire); }
    bool mayHaveAids() const { return m_ready.load(std::memory_order_relaxed); }
    void buildAids() const;

private:
    Storage(const char* data, qsizetype length, bool latin1, quint32 words,
            const std::array<qsizetype, 4>& partLengths, std::shared_ptr<const void> keep)
        : m_latin1(latin1)
        , m_words(words)
        , m_length(length)
        , m_partLengths(partLengths)
        , m_data(data)
        , m_keep(std::move(keep)) {}
    ~Storage() = default;

    template <typename Next> void setGrams(Next&& next) const;

    std::atomic<int> m_refs{1};
    mutable std::atomic<bool> m_ready{false};
    bool m_latin1;
    quint32 m_words;
    mutable quint32 m_letters = 0; // set with the grams
    qsizetype m_length;
    std::array<qsizetype, 4> m_partLengths;
    const char* m_data;                 // the bitmap, then the characters
    std::shared_ptr<const void> m_keep; // what holds a block that lies elsewhere
};
static_assert(sizeof(ClipboardItemText::Storage) % alignof(quint64) == 0);

// `next()` gives the lower-cased units one after the other, then -1.
template <typename Next> void ClipboardItemText::Storage::setGrams(Next&& next) const {
    quint64* words = bits();
    std::memset(words, 0, m_words * sizeof(quint64));
    const quint32 mask = bitMask();
    const auto set = [words, mask](quint32 hash) {
        const quint32 bit = hash & mask;
        words[bit / 64] |= quint64(1) << (bit % 64);
    };
    // The last seven units, the newest last; -1 before the first.
    std::array<int, 7> w;
    w.fill(-1);
    quint32 letters = 0;
    for (int c = next(); c >= 0; c = next()) {
        std::copy(w.begin() + 1, w.end(), w.begin());
        w[6] = c;
        letters |= ClipboardSearchQuery::letterBit(quint32(c));
        const auto u = [&w](size_t i) {
            return quint32(w[i]);
        };
        if (w[5] >= 0)
            set(ClipboardSearchQuery::bigramHash(u(5), u(6)));
        if (w[4] >= 0)
            set(ClipboardSearchQuery::trigramHash(u(4), u(5), u(6)));
        if (w[0] >= 0 && w[3] == ' ')
            set(ClipboardSearchQuery::pairHash(u(0), u(1), u(2), u(4), u(5), u(6)));
    }
    m_letters = letters;
}

void ClipboardItemText::Storage::buildAids() const {
    // Built once, by whichever thread gets there first.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    if (m_ready.load(std::memory_order_relaxed))
        return;
    if (m_latin1) {
        const auto* bytes = reinterpret_cast<const uchar*>(chars());
        const unsigned char* lower = latin1LowerTable();
        qsizetype i = 0;
        setGrams([&] { return i < m_length ? int(lower[bytes[i++]]) : -1; });
    } else {
        // The lower-case form is read as it is made, from the UTF-16 form made for the while.
        const QString wide = textFromUtf8(bytes(0, m_length));
        LoweredUnits units(wide);
        setGrams([&units] { return units.next(); });
    }
    m_ready.store(true, std::memory_order_release);
}

namespace {

std::string_view bytesOf(QUtf8StringView utf8) {
    return std::string_view(reinterpret_cast<const char*>(utf8.data()), size_t(utf8.size()));
}

bool fitsLatin1(const ClipboardItemText::PartView& part) {
    if (const auto* wide = std::get_if<QStringView>(&part))
        return QtPrivate::isLatin1(*wide);
    if (const auto* utf8 = std::get_if<QUtf8StringView>(&part))
        return utf8FitsLatin1(bytesOf(*utf8));
    return true;
}

// What `part` takes in the storage's form: Latin-1 characters (which `part` fits), or UTF-8 bytes
// (UTF-16 parts are in UTF-8 by then).
qsizetype lengthIn(const ClipboardItemText::PartView& part, bool latin1) {
    if (const auto* narrow = std::get_if<QLatin1StringView>(&part)) {
        if (latin1)
            return narrow->size();
        return narrow->size() + std::count_if(narrow->begin(), narrow->end(), [](char c) {
                   return static_cast<unsigned char>(c) >= 0x80;
               });
    }
    if (const auto* wide = std::get_if<QStringView>(&part))
        return wide->size();
    const std::string_view bytes = bytesOf(std::get<QUtf8StringView>(part));
    if (!latin1)
        return qsizetype(bytes.size());
    return qsizetype(bytes.size()) - std::count_if(bytes.begin(), bytes.end(), [](char c) {
               return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
           });
}

// Writes `part`, which fits Latin-1, at `out` as Latin-1.
void copyNarrow(const ClipboardItemText::PartView& part, char*& out) {
    if (const auto* narrow = std::get_if<QLatin1StringView>(&part)) {
        if (narrow->isEmpty()) // its data may be null, which memcpy must not be given
            return;
        std::memcpy(out, narrow->data(), size_t(narrow->size()));
        out += narrow->size();
    } else if (const auto* wide = std::get_if<QStringView>(&part)) {
        for (const QChar c : *wide) // every unit fits: checked before
            *out++ = static_cast<char>(c.unicode());
    } else {
        out = utf8AsLatin1(bytesOf(std::get<QUtf8StringView>(part)), out);
    }
}

// Writes `part`, Latin-1 or UTF-8, at `out` as UTF-8.
void copyUtf8(const ClipboardItemText::PartView& part, char*& out) {
    if (const auto* narrow = std::get_if<QLatin1StringView>(&part)) {
        for (const char c : *narrow) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x80) {
                *out++ = c;
            } else {
                *out++ = static_cast<char>(0xC0 | (u >> 6));
                *out++ = static_cast<char>(0x80 | (u & 0x3F));
            }
        }
        return;
    }
    const std::string_view bytes = bytesOf(std::get<QUtf8StringView>(part));
    if (!bytes.empty()) // its data may be null, which memcpy must not be given
        std::memcpy(out, bytes.data(), bytes.size());
    out += bytes.size();
}

} // namespace

ClipboardItemText::ClipboardItemText(const Parts& parts, QStringView sourceApp,
                                     QStringView typeName) {
    // The parts present, in order, each followed by a space; then the source app and type name.
    std::array<std::optional<PartView>, 7> pieces{parts[0],
                                                  parts[1],
                                                  parts[2],
                                                  parts[3],
                                                  PartView(sourceApp),
                                                  PartView(QLatin1StringView(" ")),
                                                  PartView(typeName)};
    bool latin1 = true;
    for (const auto& piece : pieces)
        latin1 = latin1 && (!piece || fitsLatin1(*piece));
    // A UTF-8 block takes UTF-16 pieces in UTF-8, made here for the while.
    std::array<QByteArray, 7> encoded;
    if (!latin1) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (const auto* wide = pieces[i] ? std::get_if<QStringView>(&*pieces[i]) : nullptr) {
                encoded[i] = wide->toUtf8();
                pieces[i] = QUtf8StringView(encoded[i]);
            }
        }
    }
    qsizetype at = 0;
    std::array<qsizetype, 4> lengths{-1, -1, -1, -1};
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i])
            continue;
        const qsizetype length = lengthIn(*pieces[i], latin1);
        if (i < lengths.size()) {
            lengths[i] = length;
            ++at; // the space after it
        }
        at += length;
    }
    m_storage = Storage::create(at, latin1, lengths);
    const PartView space = QLatin1StringView(" ");
    char* out = m_storage->chars();
    const auto copy = latin1 ? copyNarrow : copyUtf8;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i])
            continue;
        copy(*pieces[i], out);
        if (i < lengths.size())
            copy(space, out);
    }
}

namespace {

std::optional<ClipboardItemText::PartView> viewOf(const std::optional<QString>& part) {
    if (!part)
        return std::nullopt;
    return ClipboardItemText::PartView(QStringView(*part));
}

} // namespace

ClipboardItemText::ClipboardItemText(const std::optional<QString>& text,
                                     const std::optional<QString>& url,
                                     const std::optional<QString>& metadata,
                                     const std::optional<QString>& preview, QStringView sourceApp,
                                     QStringView typeName)
    : ClipboardItemText(Parts{viewOf(text), viewOf(url), viewOf(metadata), viewOf(preview)},
                        sourceApp, typeName) {
}

ClipboardItemText::ClipboardItemText(const ClipboardItemText& other)
    : m_storage(other.m_storage) {
    m_storage->retain();
}

ClipboardItemText::~ClipboardItemText() {
    m_storage->release();
}

bool ClipboardItemText::hasPart(Part part) const {
    return m_storage->partLength(size_t(part)) >= 0;
}

ClipboardItemText::Slice ClipboardItemText::slice(Part part) const {
    return Slice{m_storage->partOffset(size_t(part)), m_storage->partLength(size_t(part))};
}

QString ClipboardItemText::string(Slice slice) const {
    const qsizetype length = std::max<qsizetype>(slice.length, 0);
    if (m_storage->isLatin1())
        return m_storage->narrow(slice.offset, length).toString();
    return textFromUtf8(m_storage->bytes(slice.offset, length));
}

std::optional<QString> ClipboardItemText::part(Part part) const {
    if (!hasPart(part))
        return std::nullopt;
    return string(slice(part));
}

void ClipboardItemText::appendPartJson(std::string& out, Part part) const {
    const Slice s = slice(part);
    const qsizetype length = std::max<qsizetype>(s.length, 0);
    if (m_storage->isLatin1())
        appendJsonString(out, m_storage->narrow(s.offset, length));
    else
        appendJsonString(out, m_storage->utf8(s.offset, length));
}

QString ClipboardItemText::partPrefix(Part part, qsizetype count) const {
    if (!hasPart(part))
        return {};
    Slice s = slice(part);
    if (m_storage->isLatin1())
        s.length = std::min(s.length, count);
    else // `count` is in UTF-16 units
        s.length = qsizetype(utf8BytesForUnits(m_storage->bytes(s.offset, s.length),
                                               size_t(std::max<qsizetype>(count, 0))));
    return string(s);
}

bool ClipboardItemText::partEquals(Part part, const ClipboardItemText& other) const {
    const Slice mine = slice(part);
    const Slice theirs = other.slice(part);
    if (mine.length < 0 || theirs.length < 0)
        return mine.length == theirs.length;
    if (m_storage->isLatin1() != other.m_storage->isLatin1()) // rare: another source app's form
        return string(mine) == other.string(theirs);
    return m_storage->bytes(mine.offset, mine.length) ==
           other.m_storage->bytes(theirs.offset, theirs.length);
}

bool ClipboardItemText::samePartsAs(const ClipboardItemText& other) const {
    for (size_t i = 0; i < 4; ++i) {
        if (m_storage->partLength(i) != other.m_storage->partLength(i))
            return false;
    }
    return m_storage == other.m_storage || m_storage->sameCharacters(*other.m_storage);
}

ClipboardItemText::Block ClipboardItemText::block() const {
    prepareSearch(m_storage);
    Block b;
    b.data = reinterpret_cast<const char*>(m_storage->bits());
    b.length = m_storage->length();
    b.latin1 = m_storage->isLatin1();
    b.words = m_storage->words();
    b.letters = m_storage->letters();
    for (size_t i = 0; i < b.partLengths.size(); ++i)
        b.partLengths[i] = m_storage->partLength(i);
    return b;
}

ClipboardItemText ClipboardItemText::overBlock(const Block& block,
                                               std::shared_ptr<const void> keep) {
    return ClipboardItemText(Storage::over(block, std::move(keep)));
}

bool ClipboardItemText::isSoundBlock(const Block& block) {
    if (block.data == nullptr || reinterpret_cast<quintptr>(block.data) % alignof(quint64) != 0 ||
        block.length < 0 || block.words != Storage::wordsFor(block.length))
        return false;
    qsizetype parts = 0; // the parts present and the space after each
    for (const qsizetype length : block.partLengths) {
        if (length < -1 || length > block.length)
            return false;
        parts += length >= 0 ? length + 1 : 0;
    }
    return parts <= block.length;
}

void ClipboardItemText::prepareSearch(const Storage* storage) {
    if (!storage->hasAids())
        storage->buildAids();
}

void ClipboardItemText::prefetchGrams(const Storage* storage, const ClipboardSearchQuery& query) {
    if (storage->mayHaveAids() && !query.grams().empty())
        __builtin_prefetch(storage->bits() + (query.grams().front() & storage->bitMask()) / 64);
}

void ClipboardItemText::prefetchText(const Storage* storage, qsizetype from) {
    // The first few lines: most searches that match do so near the start, and one that gets
    // further reads on in order, which the processor brings in ahead by itself.
    constexpr qsizetype kMostBytes = 256;
    // A place in UTF-16 units is at or before the same byte of UTF-8.
    const char* start = storage->chars() + from;
    const qsizetype bytes = std::min(kMostBytes, storage->length() - from);
    for (qsizetype offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(start + offset);
}

bool ClipboardItemText::lettersMayMatch(const Storage* storage, const ClipboardSearchQuery& query) {
    prepareSearch(storage);
    return (storage->letters() & query.letters()) == query.letters();
}

bool ClipboardItemText::mayMatch(const Storage* storage, const ClipboardSearchQuery& query) {
    if (!lettersMayMatch(storage, query))
        return false;
    const quint64* bits = storage->bits();
    const quint32 mask = storage->bitMask();
    for (const quint32 h : query.grams()) {
        const quint32 bit = h & mask;
        if (!(bits[bit / 64] & (quint64(1) << (bit % 64))))
            return false;
    }
    return true;
}

namespace {

// The search of a UTF-8 text, read in UTF-16 made for the while in a buffer each thread keeps:
// a stretch at a time, as most matches are near the start. A match found in a stretch is the
// text's first when it ends inside it (a match is never longer than the needle, as no character's
// lower case is shorter than the character), so an earlier one would have been found.
qsizetype findInUtf8(std::string_view bytes, QStringView loweredNeedle, qsizetype from) {
    thread_local std::vector<char16_t> wide;
    if (wide.size() < bytes.size())
        wide.resize(bytes.size());
    size_t read = 0;
    char16_t* end = wide.data();
    qsizetype at = -1;
    for (size_t want = std::max<size_t>(256, 2 * size_t(from + loweredNeedle.size()));; want *= 4) {
        size_t take = std::min(bytes.size(), want);
        while (take < bytes.size() && (static_cast<unsigned char>(bytes[take]) & 0xC0) == 0x80)
            ++take; // a character is decoded whole
        end = utf8ToUtf16(bytes.substr(read, take - read), end);
        read = take;
        const bool whole = read == bytes.size();
        const qsizetype length = end - wide.data();
        if (from <= length) {
            at = findFoldedUtf16(QStringView(wide.data(), length), loweredNeedle, from);
            if (at >= 0 && (whole || at + loweredNeedle.size() <= length))
                break;
        }
        if (whole) {
            at = -1;
            break;
        }
    }
    constexpr size_t kKeptUnits = 1 << 19; // unless a huge text made it huge
    if (wide.size() > kKeptUnits)
        std::vector<char16_t>().swap(wide);
    return at;
}

} // namespace

qsizetype ClipboardItemText::find(const Storage* storage, const ClipboardSearchQuery& query,
                                  qsizetype from) {
    if (!storage->isLatin1())
        return findInUtf8(storage->bytes(0, storage->length()), query.lowered(), from);
    if (!query.latin1())
        return -1;
    const QByteArray& needle = *query.latin1();
    return findFoldedLatin1(std::string_view(storage->chars(), size_t(storage->length())),
                            std::string_view(needle.constData(), size_t(needle.size())),
                            size_t(from));
}

} // namespace quillet
