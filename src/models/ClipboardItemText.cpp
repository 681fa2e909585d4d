#include "models/ClipboardItemText.h"

#include "core/JsonEscape.h"
#include "core/LoweredUnits.h"
#include "core/SubstringSearch.h"

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace quillet {

// One allocation: this header, the gram bitmap (filled on first use, or ahead of it in the
// background), then the characters.
class ClipboardItemText::Storage final {
public:
    // `partLengths`: the parts' lengths in the order of Part, -1 for one absent.
    static Storage* create(qsizetype length, bool latin1,
                           const std::array<qsizetype, 4>& partLengths) {
        // About eight bits per character for its bigrams and trigrams, from 64 to 2,048 bits.
        quint32 bits = 64;
        while (bits < 2048 && qsizetype(bits) < length * 8)
            bits *= 2;
        const size_t bytes = sizeof(Storage) + bits / 8 + size_t(length) * (latin1 ? 1 : 2);
        return new (::operator new(bytes)) Storage(length, latin1, bits / 64, partLengths);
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
    qsizetype length() const { return m_length; }
    // What the characters take, in bytes.
    size_t charBytes() const { return size_t(m_length) * (m_latin1 ? 1 : 2); }
    char* latin1Chars() const { return reinterpret_cast<char*>(bits() + m_words); }
    char16_t* wideChars() const { return reinterpret_cast<char16_t*>(bits() + m_words); }
    QLatin1StringView narrow(qsizetype offset, qsizetype length) const {
        return QLatin1StringView(latin1Chars() + offset, length);
    }
    QStringView wide(qsizetype offset, qsizetype length) const {
        return QStringView(wideChars() + offset, length);
    }
    QAnyStringView view(qsizetype offset, qsizetype length) const {
        return m_latin1 ? QAnyStringView(narrow(offset, length))
                        : QAnyStringView(wide(offset, length));
    }
    bool sameCharacters(const Storage& other) const {
        return m_latin1 == other.m_latin1 && m_length == other.m_length &&
               std::memcmp(latin1Chars(), other.latin1Chars(), charBytes()) == 0;
    }

    quint64* bits() const { return reinterpret_cast<quint64*>(const_cast<Storage*>(this) + 1); }
    quint32 bitMask() const { return m_words * 64 - 1; }
    quint32 letters() const { return m_letters; }
    bool hasAids() const { return m_ready.load(std::memory_order_acquire); }
    bool mayHaveAids() const { return m_ready.load(std::memory_order_relaxed); }
    QStringView wide() const { return QStringView(wideChars(), m_length); }
    void buildAids() const;

private:
    Storage(qsizetype length, bool latin1, quint32 words,
            const std::array<qsizetype, 4>& partLengths)
        : m_latin1(latin1)
        , m_words(words)
        , m_length(length)
        , m_partLengths(partLengths) {}
    ~Storage() = default;

    template <typename Next> void setGrams(Next&& next) const;

    std::atomic<int> m_refs{1};
    mutable std::atomic<bool> m_ready{false};
    bool m_latin1;
    quint32 m_words;
    mutable quint32 m_letters = 0; // set with the grams
    qsizetype m_length;
    std::array<qsizetype, 4> m_partLengths;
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
        const auto* bytes = reinterpret_cast<const uchar*>(latin1Chars());
        const unsigned char* lower = latin1LowerTable();
        qsizetype i = 0;
        setGrams([&] { return i < m_length ? int(lower[bytes[i++]]) : -1; });
    } else {
        // The lower-case form is read as it is made: no second copy of the text is kept.
        LoweredUnits units(wide());
        setGrams([&units] { return units.next(); });
    }
    m_ready.store(true, std::memory_order_release);
}

namespace {

qsizetype sizeOf(const ClipboardItemText::PartView& part) {
    return std::visit([](auto chars) { return chars.size(); }, part);
}

bool fitsLatin1(const ClipboardItemText::PartView& part) {
    const auto* wide = std::get_if<QStringView>(&part);
    return !wide || QtPrivate::isLatin1(*wide);
}

// Writes `part` at `out` in the form of the storage, whose form `part` fits.
void copyNarrow(const ClipboardItemText::PartView& part, char*& out) {
    if (const auto* narrow = std::get_if<QLatin1StringView>(&part)) {
        if (narrow->isEmpty()) // its data may be null, which memcpy must not be given
            return;
        std::memcpy(out, narrow->data(), size_t(narrow->size()));
        out += narrow->size();
        return;
    }
    for (const QChar c : std::get<QStringView>(part)) // every unit fits: checked before
        *out++ = static_cast<char>(c.unicode());
}

void copyWide(const ClipboardItemText::PartView& part, char16_t*& out) {
    if (const auto* wide = std::get_if<QStringView>(&part)) {
        if (wide->isEmpty()) // its data may be null, which memcpy must not be given
            return;
        std::memcpy(out, wide->utf16(), size_t(wide->size()) * 2);
        out += wide->size();
        return;
    }
    for (const char c : std::get<QLatin1StringView>(part))
        *out++ = char16_t(static_cast<unsigned char>(c));
}

} // namespace

ClipboardItemText::ClipboardItemText(const Parts& parts, QStringView sourceApp,
                                     QStringView typeName) {
    const std::array<PartView, 3> tail{sourceApp, PartView(QLatin1StringView(" ")), typeName};
    // The parts present, in order, each followed by a space; then the tail.
    qsizetype at = 0;
    bool latin1 = QtPrivate::isLatin1(sourceApp) && QtPrivate::isLatin1(typeName);
    std::array<qsizetype, 4> lengths{-1, -1, -1, -1};
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i])
            continue;
        lengths[i] = sizeOf(*parts[i]);
        at += lengths[i] + 1;
        latin1 = latin1 && fitsLatin1(*parts[i]);
    }
    m_storage = Storage::create(at + sourceApp.size() + 1 + typeName.size(), latin1, lengths);
    const PartView space = QLatin1StringView(" ");
    const auto write = [&](auto& out, auto copy) {
        for (const auto& part : parts) {
            if (part) {
                copy(*part, out);
                copy(space, out);
            }
        }
        for (const PartView& piece : tail)
            copy(piece, out);
    };
    if (latin1) {
        char* out = m_storage->latin1Chars();
        write(out, copyNarrow);
    } else {
        char16_t* out = m_storage->wideChars();
        write(out, copyWide);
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

QAnyStringView ClipboardItemText::view(Slice slice) const {
    return m_storage->view(slice.offset, std::max<qsizetype>(slice.length, 0));
}

std::optional<QString> ClipboardItemText::part(Part part) const {
    if (!hasPart(part))
        return std::nullopt;
    return view(slice(part)).toString();
}

void ClipboardItemText::appendPartJson(std::string& out, Part part) const {
    const Slice s = slice(part);
    const qsizetype length = std::max<qsizetype>(s.length, 0);
    if (m_storage->isLatin1())
        appendJsonString(out, m_storage->narrow(s.offset, length));
    else
        appendJsonString(out, m_storage->wide(s.offset, length));
}

QString ClipboardItemText::partPrefix(Part part, qsizetype count) const {
    if (!hasPart(part))
        return {};
    Slice s = slice(part);
    s.length = std::min(s.length, count);
    return view(s).toString();
}

bool ClipboardItemText::partEquals(Part part, const ClipboardItemText& other) const {
    const Slice mine = slice(part);
    const Slice theirs = other.slice(part);
    if (mine.length != theirs.length)
        return false;
    return mine.length < 0 || QAnyStringView::equal(view(mine), other.view(theirs));
}

bool ClipboardItemText::samePartsAs(const ClipboardItemText& other) const {
    for (size_t i = 0; i < 4; ++i) {
        if (m_storage->partLength(i) != other.m_storage->partLength(i))
            return false;
    }
    return m_storage == other.m_storage || m_storage->sameCharacters(*other.m_storage);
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
    const size_t unitBytes = storage->isLatin1() ? 1 : 2;
    const char* start = storage->latin1Chars() + size_t(from) * unitBytes;
    const qsizetype bytes =
        std::min(kMostBytes, qsizetype(storage->charBytes() - size_t(from) * unitBytes));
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

qsizetype ClipboardItemText::find(const Storage* storage, const ClipboardSearchQuery& query,
                                  qsizetype from) {
    if (!storage->isLatin1())
        return findFoldedUtf16(storage->wide(), query.lowered(), from);
    if (!query.latin1())
        return -1;
    const QByteArray& needle = *query.latin1();
    return findFoldedLatin1(std::string_view(storage->latin1Chars(), size_t(storage->length())),
                            std::string_view(needle.constData(), size_t(needle.size())),
                            size_t(from));
}

} // namespace quillet
