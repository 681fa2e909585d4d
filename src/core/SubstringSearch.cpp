#include "core/SubstringSearch.h"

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

bool containsFoldedScalar(const unsigned char* hay, size_t size, size_t from,
                          std::string_view needle, const FoldTables& t) {
    const size_t n = needle.size();
    for (size_t i = from; i + n <= size; ++i) {
        if (equalFolded(hay + i, needle, t))
            return true;
    }
    return false;
}

#if defined(__x86_64__)
bool anyFoldedMatch(const unsigned char* hay, size_t i, unsigned mask, std::string_view needle,
                    const FoldTables& t) {
    for (; mask != 0; mask &= mask - 1) {
        if (equalFolded(hay + i + size_t(__builtin_ctz(mask)), needle, t))
            return true;
    }
    return false;
}

// Candidates: positions whose first and last byte are the needle's in either case.
__attribute__((target("avx2"))) bool containsFoldedAvx2(const unsigned char* hay, size_t size,
                                                        std::string_view needle,
                                                        const FoldTables& t) {
    const size_t n = needle.size();
    const auto f = static_cast<unsigned char>(needle[0]);
    const auto l = static_cast<unsigned char>(needle[n - 1]);
    const __m256i first = _mm256_set1_epi8(char(f));
    const __m256i firstOther = _mm256_set1_epi8(char(t.other[f]));
    const __m256i last = _mm256_set1_epi8(char(l));
    const __m256i lastOther = _mm256_set1_epi8(char(t.other[l]));
    size_t i = 0;
    for (; i + n - 1 + 32 <= size; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i + n - 1));
        const __m256i firstHit =
            _mm256_or_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(a, firstOther));
        const __m256i lastHit =
            _mm256_or_si256(_mm256_cmpeq_epi8(b, last), _mm256_cmpeq_epi8(b, lastOther));
        const auto mask =
            static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(firstHit, lastHit)));
        if (mask != 0 && anyFoldedMatch(hay, i, mask, needle, t))
            return true;
    }
    return containsFoldedScalar(hay, size, i, needle, t);
}

bool containsFoldedSse2(const unsigned char* hay, size_t size, std::string_view needle,
                        const FoldTables& t) {
    const size_t n = needle.size();
    const auto f = static_cast<unsigned char>(needle[0]);
    const auto l = static_cast<unsigned char>(needle[n - 1]);
    const __m128i first = _mm_set1_epi8(char(f));
    const __m128i firstOther = _mm_set1_epi8(char(t.other[f]));
    const __m128i last = _mm_set1_epi8(char(l));
    const __m128i lastOther = _mm_set1_epi8(char(t.other[l]));
    size_t i = 0;
    for (; i + n - 1 + 16 <= size; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + n - 1));
        const __m128i firstHit =
            _mm_or_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(a, firstOther));
        const __m128i lastHit = _mm_or_si128(_mm_cmpeq_epi8(b, last), _mm_cmpeq_epi8(b, lastOther));
        const auto mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(firstHit, lastHit)));
        if (mask != 0 && anyFoldedMatch(hay, i, mask, needle, t))
            return true;
    }
    return containsFoldedScalar(hay, size, i, needle, t);
}
#endif

} // namespace

const unsigned char* latin1LowerTable() {
    return foldTables().lower.data();
}

bool containsFoldedLatin1(std::string_view haystack, std::string_view loweredNeedle) {
    const size_t n = loweredNeedle.size();
    if (n == 0)
        return true;
    if (n > haystack.size())
        return false;
    const auto* hay = reinterpret_cast<const unsigned char*>(haystack.data());
    const FoldTables& t = foldTables();
#if defined(__x86_64__)
    return kHasAvx2 ? containsFoldedAvx2(hay, haystack.size(), loweredNeedle, t)
                    : containsFoldedSse2(hay, haystack.size(), loweredNeedle, t);
#else
    return containsFoldedScalar(hay, haystack.size(), 0, loweredNeedle, t);
#endif
}

} // namespace quillet
