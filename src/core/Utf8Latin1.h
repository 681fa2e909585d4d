#pragma once

#include <cstddef>
#include <string_view>

namespace quillet {

// The first position at or after `i` holding a byte of 0x80 or above, or `size`.
size_t asciiRunEnd(const char* data, size_t i, size_t size);

inline bool isAscii(std::string_view bytes) {
    return asciiRunEnd(bytes.data(), 0, bytes.size()) == bytes.size();
}

// Writes the UTF-8 `bytes` as Latin-1 from `out` on, which has room for as many characters as
// there are bytes; the end of what was written, or null at anything beyond U+00FF or malformed.
char* utf8AsLatin1(std::string_view bytes, char* out);

} // namespace quillet
