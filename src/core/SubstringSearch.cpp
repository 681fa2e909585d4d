#include "core/SubstringSearch.h"

#include "core/LoweredUnits.h"

#include <QChar>

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quillet {
namespace {

#if defined(__x86_64__)
const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

struct FoldTables {
    std::array<unsigned char, 256> lower{};
    std::array<unsigned char, 256> other{}; // the other case of a lower-case letter, or itself
};

const FoldTables& foldTables() {
    static const FoldTables tables = [] {
        FoldTables t;
        for (int c = 0; c < 256; ++c) {
            const char16_t lowered = QChar(char16_t(c)).toLower().unicode();
            t.lower[size_t(c)] =
                lowered < 256 ? static_cast<unsigned char>(lowered) : static_cast<unsigned char>(c);
            t.other[size_t(c)] = static_cast<unsigned char>(c);
        }
        for (int c = 0; c < 256; ++c) {
            const unsigned char lowered = t.lower[size_t(c)];
            if (lowered != c)
                t.other[lowered] = static_cast<unsigned char>(c);
        }
        return t;
    }();
    return tables;
}

bool equalFolded(const unsigned char* hay, std::string_view needle, const FoldTables& t) {
    for (size_t k = 0; k < needle.size(); ++k) {
        if (t.lower[hay[k]] != static_cast<unsigned char>(needle[k]))
            return false;
    }
    return true;
}

// Where the first match at or after `from` starts, or -1.
qsizetype findFoldedScalar(const unsigned char* hay, size_t size, size_t from,
                           std::string_view needle, const FoldTables& t) {
    const size_t n = needle.size();
    for (size_t i = from; i + n <= size; ++i) {
        if (equalFolded(hay + i, needle, t))
            return qsizetype(i);
    }
    return -1;
}

#if defined(__x86_64__)
qsizetype firstFoldedMatch(const unsigned char* hay, size_t i, unsigned mask,
                           std::string_view needle, const FoldTables& t) {
    for (; mask != 0; mask &= mask - 1) {
        const size_t at = i + size_t(__builtin_ctz(mask));
        if (equalFolded(hay + at, needle, t))
            return qsizetype(at);
    }
    return -1;
}

// Candidates: positions whose first and last byte are the needle's in either case.
__attribute__((target("avx2"))) qsizetype findFoldedAvx2(const unsigned char* hay, size_t size,
                                                         size_t from, std::string_view needle,
                                                         const FoldTables& t) {
    const size_t n = needle.size();
    const auto f = static_cast<unsigned char>(needle[0]);
    const auto l = static_cast<unsigned char>(needle[n - 1]);
    const __m256i first = _mm256_set1_epi8(char(f));
    const __m256i firstOther = _mm256_set1_epi8(char(t.other[f]));
    const __m256i last = _mm256_set1_epi8(char(l));
    const __m256i lastOther = _mm256_set1_epi8(char(t.other[l]));
    size_t i = from;
    for (; i + n - 1 + 32 <= size; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i + n - 1));
        const __m256i firstHit =
            _mm256_or_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(a, firstOther));
        const __m256i lastHit =
            _mm256_or_si256(_mm256_cmpeq_epi8(b, last), _mm256_cmpeq_epi8(b, lastOther));
        const auto mask =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(firstHit, lastHit)));
        if (mask != 0) {
            if (const qsizetype at = firstFoldedMatch(hay, i, mask, needle, t); at >= 0)
                return at;
        }
    }
    return findFoldedScalar(hay, size, i, needle, t);
}

qsizetype findFoldedSse2(const unsigned char* hay, size_t size, size_t from,
                         std::string_view needle, const FoldTables& t) {
    const size_t n = needle.size();
    const auto f = static_cast<unsigned char>(needle[0]);
    const auto l = static_cast<unsigned char>(needle[n - 1]);
    const __m128i first = _mm_set1_epi8(char(f));
    const __m128i firstOther = _mm_set1_epi8(char(t.other[f]));
    const __m128i last = _mm_set1_epi8(char(l));
    const __m128i lastOther = _mm_set1_epi8(char(t.other[l]));
    size_t i = from;
    for (; i + n - 1 + 16 <= size; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + n - 1));
        const __m128i firstHit =
            _mm_or_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(a, firstOther));
        const __m128i lastHit = _mm_or_si128(_mm_cmpeq_epi8(b, last), _mm_cmpeq_epi8(b, lastOther));
        const auto mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(firstHit, lastHit)));
        if (mask != 0) {
            if (const qsizetype at = firstFoldedMatch(hay, i, mask, needle, t); at >= 0)
                return at;
        }
    }
    return findFoldedScalar(hay, size, i, needle, t);
}
#endif

// UTF-16 text. The lower-case form of an ASCII unit is one ASCII unit, and nothing but ASCII
// lowers to ASCII save a few other characters; so where a stretch of text is ASCII, a match
// within it is a match of its units one by one, and any match that reaches another character
// starts at one (or at an ASCII unit equal to the needle's first in either case).
class WideSearch final {
public:
    WideSearch(QStringView text, QStringView needle, const FoldTables& t)
        : m_text(text)
        , m_hay(text.utf16())
        , m_size(text.size())
        , m_needle(needle)
        , m_n(needle.size())
        , m_lower(t.lower.data())
        , m_first(needle.front().unicode())
        , m_last(needle.back().unicode())
        , m_firstOther(m_first < 0x80 ? t.other[m_first] : m_first)
        , m_lastOther(m_last < 0x80 ? t.other[m_last] : m_last) {}

    // Where the code point starts from which the first match at or after `from` (the start of
    // a code point) begins, or -1.
    qsizetype run(qsizetype from) {
        qsizetype i = from;
#if defined(__x86_64__)
        bool found = false;
        i = runSse2(from, found);
        if (found)
            return i;
#endif
        for (; i < m_size; ++i) {
            if (matchesAt(i))
                return i;
        }
        return -1;
    }

private:
    // Whether the lower-case form holds the needle from the code point starting at `i` (from any
    // of its units), which is not ASCII or is one in either case of the needle's first.
    bool matchesAt(qsizetype i) const {
        const char16_t unit = m_hay[i];
        if (unit < 0x80)
            return m_lower[unit] == m_first && matchesFrom(i, 0);
        // The second half of a pair was tried with the first.
        if (QChar::isLowSurrogate(unit) && i > 0 && QChar::isHighSurrogate(m_hay[i - 1]))
            return false;
        LoweredUnits point(m_text, i);
        point.next();
        for (int skip = 0; skip < point.unitCount(); ++skip) {
            if (matchesFrom(i, skip))
                return true;
        }
        return false;
    }
    bool matchesFrom(qsizetype at, int skip) const {
        LoweredUnits probe(m_text, at);
        for (int i = 0; i < skip; ++i)
            probe.next();
        for (qsizetype k = 0; k < m_n; ++k) {
            if (probe.next() != m_needle[k].unicode())
                return false;
        }
        return true;
    }
    // Where [at, at + needle) is all ASCII.
    bool asciiMatchesAt(qsizetype at) const {
        for (qsizetype k = 0; k < m_n; ++k) {
            if (m_lower[m_hay[at + k]] != m_needle[k].unicode())
                return false;
        }
        return true;
    }

#if defined(__x86_64__)
    static constexpr qsizetype kWidth = 8;
    // Bit 2k of a byte mask stands for unit k of the block.
    static constexpr unsigned kUnitBits = 0x5555;

    // The first unit in [from, limit) that is not ASCII, or `limit`.
    qsizetype nextWide(qsizetype from, qsizetype limit) const {
        const __m128i high = _mm_set1_epi16(short(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        for (; from + kWidth <= limit; from += kWidth) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_hay + from));
            const auto ascii =
                unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(a, high), zero)));
            if (ascii != 0xFFFF)
                return from + __builtin_ctz(~ascii) / 2;
        }
        while (from < limit && m_hay[from] < 0x80)
            ++from;
        return from;
    }

    // Searches block by block from `from`: where a match was found, or where the rest is to be
    // searched one by one.
    qsizetype runSse2(qsizetype from, bool& found) {
        const __m128i first = _mm_set1_epi16(short(m_first));
        const __m128i firstOther = _mm_set1_epi16(short(m_firstOther));
        const __m128i last = _mm_set1_epi16(short(m_last));
        const __m128i lastOther = _mm_set1_epi16(short(m_lastOther));
        const __m128i high = _mm_set1_epi16(short(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        // Units [i, asciiEnd) are ASCII; how far that is known is found out a little ahead of
        // need, so that a match near the start is not preceded by a pass over the whole text.
        constexpr qsizetype kAsciiAhead = 64;
        qsizetype asciiEnd = from;
        qsizetype i = from;
        for (; i + m_n - 1 + kWidth <= m_size; i += kWidth) {
            const qsizetype spanEnd = i + kWidth - 1 + m_n;
            if (asciiEnd < spanEnd)
                asciiEnd = nextWide(std::max(asciiEnd, i), std::min(m_size, spanEnd + kAsciiAhead));
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_hay + i));
            const __m128i firstHit =
                _mm_or_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(a, firstOther));
            if (spanEnd <= asciiEnd) {
                // Every unit a candidate of this block spans is ASCII.
                const __m128i b =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_hay + i + m_n - 1));
                const __m128i lastHit =
                    _mm_or_si128(_mm_cmpeq_epi16(b, last), _mm_cmpeq_epi16(b, lastOther));
                for (auto mask =
                         unsigned(_mm_movemask_epi8(_mm_and_si128(firstHit, lastHit))) & kUnitBits;
                     mask != 0; mask &= mask - 1) {
                    if (const qsizetype at = i + __builtin_ctz(mask) / 2; asciiMatchesAt(at)) {
                        found = true;
                        return at;
                    }
                }
                continue;
            }
            // Candidates here: the units equal to the first in either case, and every other
            // character.
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(a, high), zero);
            const __m128i candidates =
                _mm_or_si128(_mm_xor_si128(ascii, _mm_set1_epi16(-1)), firstHit);
            for (auto mask = unsigned(_mm_movemask_epi8(candidates)) & kUnitBits; mask != 0;
                 mask &= mask - 1) {
                if (const qsizetype at = i + __builtin_ctz(mask) / 2; matchesAt(at)) {
                    found = true;
                    return at;
                }
            }
        }
        return i;
    }
#endif

    QStringView m_text;
    const char16_t* m_hay;
    qsizetype m_size;
    QStringView m_needle;
    qsizetype m_n;
    const unsigned char* m_lower;
    char16_t m_first;
    char16_t m_last;
    char16_t m_firstOther;
    char16_t m_lastOther;
};

} // namespace

qsizetype findFoldedUtf16(QStringView haystack, QStringView loweredNeedle, qsizetype from) {
    if (loweredNeedle.isEmpty())
        return from <= haystack.size() ? from : -1;
    return WideSearch(haystack, loweredNeedle, foldTables()).run(from);
}

bool containsFoldedUtf16(QStringView haystack, QStringView loweredNeedle) {
    return findFoldedUtf16(haystack, loweredNeedle) >= 0;
}

const unsigned char* latin1LowerTable() {
    return foldTables().lower.data();
}

qsizetype findFoldedLatin1(std::string_view haystack, std::string_view loweredNeedle, size_t from) {
    const size_t n = loweredNeedle.size();
    if (from > haystack.size())
        return -1;
    if (n == 0)
        return qsizetype(from);
    if (n > haystack.size() - from)
        return -1;
    const auto* hay = reinterpret_cast<const unsigned char*>(haystack.data());
    const FoldTables& t = foldTables();
#if defined(__x86_64__)
    return kHasAvx2 ? findFoldedAvx2(hay, haystack.size(), from, loweredNeedle, t)
                    : findFoldedSse2(hay, haystack.size(), from, loweredNeedle, t);
#else
    return findFoldedScalar(hay, haystack.size(), from, loweredNeedle, t);
#endif
}

bool containsFoldedLatin1(std::string_view haystack, std::string_view loweredNeedle) {
    return findFoldedLatin1(haystack, loweredNeedle) >= 0;
}

} // namespace quillet
