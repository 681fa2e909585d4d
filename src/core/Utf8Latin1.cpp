/*
 * Checks and converts UTF-8 byte strings. An ASCII scan shared by every routine skips plain runs
 * quickly, sixteen bytes at a time with SSE2, so the per-character work is done only on bytes of
 * 0x80 and above. sequenceLength classifies lead bytes for validation, UTF-16 conversion and unit
 * counting alike. The Latin-1 conversion and the UTF-16 conversion trust their input differently:
 * the first rejects anything it cannot map, while the second expects well-formed UTF-8 and patches
 * stray bytes.
 */
#include "core/Utf8Latin1.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet {

// With SSE2, movemask sets one bit per byte whose top bit is set, so the lowest set bit (ctz) is
// the offset of the first non-ASCII byte in the block. The scalar loop then finishes the last
// fewer-than-sixteen bytes, and it does all of the scanning without SSE2.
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
        // Only C2 and C3 encode U+0080..U+00FF; every other lead byte, or a lead at the last byte,
        // makes the whole conversion fail.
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

namespace {

// How many bytes the sequence led by `lead` takes (0 for a byte that cannot lead one).
size_t sequenceLength(unsigned char lead) {
    // Leads C0 and C1 would only begin overlong two-byte forms, and leads from F5 up would begin
    // code points past U+10FFFF, so both give 0.
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)
        return 0; // a continuation byte, or the lead of an overlong two-byte form
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return lead < 0xF5 ? 4 : 0;
}

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t i = 0;
    while (true) {
        i = asciiRunEnd(bytes.data(), i, size);
        if (i >= size)
            return true;
        const unsigned char lead = in[i];
        const size_t length = sequenceLength(lead);
        if (length == 0 || i + length > size)
            return false;
        for (size_t k = 1; k < length; ++k) {
            if (!isContinuation(in[i + k]))
                return false;
        }
        // Reading a second byte is in range here: any non-zero length for a byte of 0x80 or above
        // is at least 2, and the bounds check above has passed.
        const unsigned char second = in[i + 1];
        // The second byte's range excludes overlong forms, surrogates and code points past
        // U+10FFFF.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return false;
        i += length;
    }
}

char16_t* utf8ToUtf16(std::string_view bytes, char16_t* out) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    size_t i = 0;
    while (i < size) {
        const size_t plain = asciiRunEnd(bytes.data(), i, size);
        for (; i < plain; ++i)
            *out++ = char16_t(in[i]);
        if (i >= size)
            break;
        const unsigned char lead = in[i];
        const size_t length = sequenceLength(lead);
        if (length == 0 || i + length > size) { // not from well-formed input: one replacement
            *out++ = u'\uFFFD';
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. For example, E2 82 AC gives 0x2, then 0x82, then 0x20AC (€).
        char32_t point = lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k)
            point = (point << 6) | (in[i + k] & 0x3F);
        i += length;
        // Code points beyond the BMP are split into a surrogate pair. For example, U+1F600 minus
        // 0x10000 is 0xF600, which gives D800+0x3D = D83D and DC00+0x200 = DE00.
        if (point >= 0x10000) {
            *out++ = char16_t(0xD800 + ((point - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((point - 0x10000) & 0x3FF));
        } else {
            *out++ = char16_t(point);
        }
    }
    return out;
}

size_t utf8BytesForUnits(std::string_view bytes, size_t units) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t i = 0;
    while (i < bytes.size() && units > 0) {
        // A byte that cannot lead a sequence still moves the scan on by one. Only four-byte
        // sequences take two UTF-16 units, and such a pair is left out whole when only one unit
        // remains.
        const size_t length = std::max<size_t>(sequenceLength(in[i]), 1);
        const size_t needs = length == 4 ? 2 : 1;
        if (needs > units)
            break;
        units -= needs;
        i += length;
    }
    return i;
}

QString textFromUtf8(std::string_view bytes) {
    const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
    // Text without a leading BOM goes through the plain Qt decoder. Only text that does begin with
    // one needs a decoder whose ConvertInitialBom flag keeps it as U+FEFF.
    if (!view.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(view);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                     QStringDecoder::Flag::Stateless);
    return decoder.decode(view);
}

} // namespace quillet
