#pragma once

#include <string_view>

namespace quillet {

// Whether `needle` occurs in `haystack` as a contiguous byte sequence. Compares the first and
// last byte of the needle sixteen positions at a time and checks only the candidates, which on
// text is several times faster than memmem.
bool containsBytes(std::string_view haystack, std::string_view needle);
// The position of the first occurrence, or std::string_view::npos.
size_t findBytes(std::string_view haystack, std::string_view needle);

// Case-insensitive search of Latin-1 text: whether `haystack`, lower-cased character by character
// (as QChar::toLower does for Latin-1), contains `loweredNeedle`, which must already be lower
// case. Nothing is copied; candidates are found sixteen or thirty-two positions at a time.
bool containsFoldedLatin1(std::string_view haystack, std::string_view loweredNeedle);
// The lower-case forms of the Latin-1 characters, by character (itself when it has none in
// Latin-1).
const unsigned char* latin1LowerTable();

} // namespace quillet
