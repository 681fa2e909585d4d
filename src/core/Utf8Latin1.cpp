#include "core/Utf8Latin1.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet {

size_t asciiRunEnd(const char* data, size_t i, size_t size) {
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        if (const int high = _mm_movemask_epi8(block))
            return i + size_t(__builtin_ctz(unsigned(high)));
    }
#endif
    while (i < size && static_cast<unsigned char>(data[i]) < 0x80)
        ++i;
    return i;
}

char* utf8AsLatin1(std::string_view bytes, char* out) {
    const char* in = bytes.data();
    const size_t size = bytes.size();
    size_t i = 0;
    while (i < size) {
        const size_t plain = asciiRunEnd(in, i, size);
        if (plain > i)
            std::memcpy(out, in + i, plain - i);
        out += plain - i;
        i = plain;
        if (i >= size)
            break;
        // U+0080..U+00FF: C2 or C3, then one continuation byte.
        const auto lead = static_cast<unsigned char>(in[i]);
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= size)
            return nullptr;
        const auto next = static_cast<unsigned char>(in[i + 1]);
        if (next < 0x80 || next > 0xBF)
            return nullptr;
        *out++ = static_cast<char>(((lead & 0x1F) << 6) | (next & 0x3F));
        i += 2;
    }
    return out;
}

} // namespace quillet
