#include "models/ClipboardItemText.h"

#include "core/JsonEscape.h"
#include "core/SubstringSearch.h"

#include <mutex>

namespace quillet {
namespace {

bool fitsLatin1(QStringView text) {
    return QtPrivate::isLatin1(text);
}

// About four bits per bigram and trigram, from 64 to 2,048 bits; `unit(i)` is the lower-cased
// unit i.
template <typename Unit> std::vector<quint64> gramBitsOf(qsizetype count, Unit&& unit) {
    size_t bits = 64;
    while (bits < 2048 && bits < size_t(count) * 8)
        bits *= 2;
    std::vector<quint64> words(bits / 64);
    const quint32 mask = quint32(bits - 1);
    const auto set = [&words, mask](quint32 hash) {
        const quint32 bit = hash & mask;
        words[bit / 64] |= quint64(1) << (bit % 64);
    };
    for (qsizetype i = 1; i < count; ++i) {
        set(ClipboardSearchQuery::bigramHash(unit(i - 1), unit(i)));
        if (i >= 2)
            set(ClipboardSearchQuery::trigramHash(unit(i - 2), unit(i - 1), unit(i)));
    }
    return words;
}

} // namespace

ClipboardItemText::ClipboardItemText(const std::optional<QString>& text,
                                     const std::optional<QString>& url,
                                     const std::optional<QString>& metadata,
                                     const std::optional<QString>& preview, QStringView sourceApp,
                                     QStringView typeName) {
    const std::array<const std::optional<QString>*, 4> parts{&text, &url, &metadata, &preview};
    qsizetype total = sourceApp.size() + 1 + typeName.size();
    bool latin1 = fitsLatin1(sourceApp) && fitsLatin1(typeName);
    for (const auto* part : parts) {
        if (*part) {
            total += (*part)->size() + 1;
            latin1 = latin1 && fitsLatin1(**part);
        }
    }
    QString wide;
    char* out = nullptr;
    if (latin1) {
        m_latin1.resize(total);
        out = m_latin1.data();
    } else {
        wide.reserve(total);
    }
    const auto append = [&](QStringView piece) {
        if (!latin1) {
            wide.append(piece);
            return;
        }
        for (const QChar c : piece) // every unit fits: checked above
            *out++ = static_cast<char>(c.unicode());
    };
    qsizetype at = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!*parts[i])
            continue;
        m_slices[i] = Slice{at, (*parts[i])->size()};
        append(**parts[i]);
        append(u" ");
        at += (*parts[i])->size() + 1;
    }
    append(sourceApp);
    append(u" ");
    append(typeName);
    if (!latin1)
        m_wide = std::move(wide);
}

ClipboardItemText::ClipboardItemText(const ClipboardItemText& other)
    : m_latin1(other.m_latin1)
    , m_wide(other.m_wide)
    , m_slices(other.m_slices) {
    if (other.m_aidsReady.load(std::memory_order_acquire)) {
        m_aids = other.m_aids;
        m_aidsReady.store(true, std::memory_order_release);
    }
}

QLatin1StringView ClipboardItemText::narrow(Slice slice) const {
    return QLatin1StringView(m_latin1.constData() + slice.offset, slice.length);
}

QStringView ClipboardItemText::wide(Slice slice) const {
    return QStringView(m_wide).sliced(slice.offset, slice.length);
}

QAnyStringView ClipboardItemText::view(Slice slice) const {
    return isLatin1() ? QAnyStringView(narrow(slice)) : QAnyStringView(wide(slice));
}

std::optional<QString> ClipboardItemText::part(Part part) const {
    if (!hasPart(part))
        return std::nullopt;
    return view(m_slices[size_t(part)]).toString();
}

void ClipboardItemText::appendPartJson(std::string& out, Part part) const {
    Slice slice = m_slices[size_t(part)];
    slice.length = std::max<qsizetype>(slice.length, 0);
    if (isLatin1())
        appendJsonString(out, narrow(slice));
    else
        appendJsonString(out, wide(slice));
}

QString ClipboardItemText::partPrefix(Part part, qsizetype count) const {
    if (!hasPart(part))
        return {};
    Slice slice = m_slices[size_t(part)];
    slice.length = std::min(slice.length, count);
    return view(slice).toString();
}

bool ClipboardItemText::partEquals(Part part, const ClipboardItemText& other) const {
    const Slice mine = m_slices[size_t(part)];
    const Slice theirs = other.m_slices[size_t(part)];
    if (mine.length != theirs.length)
        return false;
    return mine.length < 0 || QAnyStringView::equal(view(mine), other.view(theirs));
}

bool ClipboardItemText::samePartsAs(const ClipboardItemText& other) const {
    for (size_t i = 0; i < m_slices.size(); ++i) {
        if (m_slices[i].offset != other.m_slices[i].offset ||
            m_slices[i].length != other.m_slices[i].length)
            return false;
    }
    return m_latin1 == other.m_latin1 && m_wide == other.m_wide;
}

const ClipboardItemText::SearchAids& ClipboardItemText::aids() const {
    // Filled once, by whichever thread gets there first; cheap once the flag is set.
    if (m_aidsReady.load(std::memory_order_acquire))
        return m_aids;
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    if (m_aidsReady.load(std::memory_order_relaxed))
        return m_aids;
    if (isLatin1()) {
        const auto* bytes = reinterpret_cast<const uchar*>(m_latin1.constData());
        const unsigned char* lower = latin1LowerTable();
        m_aids.gramBits =
            gramBitsOf(m_latin1.size(), [bytes, lower](qsizetype i) { return lower[bytes[i]]; });
    } else {
        m_aids.wideLowered = m_wide.toLower();
        const ushort* units = m_aids.wideLowered.utf16();
        m_aids.gramBits =
            gramBitsOf(m_aids.wideLowered.size(), [units](qsizetype i) { return units[i]; });
    }
    m_aidsReady.store(true, std::memory_order_release);
    return m_aids;
}

void ClipboardItemText::prepareSearch() const {
    aids();
}

void ClipboardItemText::prefetch() const {
    if (m_aidsReady.load(std::memory_order_relaxed))
        __builtin_prefetch(m_aids.gramBits.data());
    if (isLatin1())
        __builtin_prefetch(m_latin1.constData());
}

bool ClipboardItemText::matches(const ClipboardSearchQuery& query) const {
    if (query.isEmpty())
        return true;
    const SearchAids& a = aids();
    const quint32 mask = quint32(a.gramBits.size() * 64 - 1);
    for (const quint32 h : query.grams()) {
        const quint32 bit = h & mask;
        if (!(a.gramBits[bit / 64] & (quint64(1) << (bit % 64))))
            return false;
    }
    if (isLatin1()) {
        if (!query.latin1())
            return false;
        const QByteArray& needle = *query.latin1();
        return containsFoldedLatin1(std::string_view(m_latin1.constData(), size_t(m_latin1.size())),
                                    std::string_view(needle.constData(), size_t(needle.size())));
    }
    return a.wideLowered.contains(query.lowered());
}

} // namespace quillet
