#pragma once

#include <string_view>

namespace quillet {

// Whether `needle` occurs in `haystack` as a contiguous byte sequence. Compares the first and
// last byte of the needle sixteen positions at a time and checks only the candidates, which on
// text is several times faster than memmem.
bool containsBytes(std::string_view haystack, std::string_view needle);
// The position of the first occurrence, or std::string_view::npos.
size_t findBytes(std::string_view haystack, std::string_view needle);

} // namespace quillet
