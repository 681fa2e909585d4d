#pragma once

#include <cstddef>
#include <string_view>

class QString;

namespace quillet {

// The first position at or after `i` holding a byte of 0x80 or above, or `size`.
size_t asciiRunEnd(const char* data, size_t i, size_t size);

inline bool isAscii(std::string_view bytes) {
    return asciiRunEnd(bytes.data(), 0, bytes.size()) == bytes.size();
}

// Writes the UTF-8 `bytes` as Latin-1 from `out` on, which has room for as many characters as
// there are bytes; the end of what was written, or null at anything beyond U+00FF or malformed.
char* utf8AsLatin1(std::string_view bytes, char* out);

// Whether `bytes` is well-formed UTF-8: no overlong forms, surrogates or code points beyond
// U+10FFFF, and no sequence cut short.
bool isValidUtf8(std::string_view bytes);

// Whether the well-formed UTF-8 `bytes` holds only characters up to U+00FF.
inline bool utf8FitsLatin1(std::string_view bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0xC4) // the lead bytes of U+0100 and beyond
            return false;
    }
    return true;
}

// Writes the well-formed UTF-8 `bytes` as UTF-16 from `out` on, which has room for as many units
// as there are bytes; the end of what was written. A byte order mark they begin with is kept.
char16_t* utf8ToUtf16(std::string_view bytes, char16_t* out);

// How many bytes of the well-formed UTF-8 `bytes` hold its first `units` UTF-16 units (all of
// them when there are fewer); a character needing two units is not cut in half.
size_t utf8BytesForUnits(std::string_view bytes, size_t units);

// `bytes` decoded as Qt decodes UTF-8 (a malformed sequence becomes a replacement character),
// except that a byte order mark they begin with is kept: within a text it is a character like
// any other, and Qt's decoder would drop it.
QString textFromUtf8(std::string_view bytes);

} // namespace quillet
