#pragma once

#include <string_view>

namespace quillet {

// Case-insensitive search of Latin-1 text: whether `haystack`, lower-cased character by character
// (as QChar::toLower does for Latin-1), contains `loweredNeedle`, which must already be lower
// case. Nothing is copied: the first and last character of the needle are compared sixteen or
// thirty-two positions at a time, and only those candidates are checked in full.
bool containsFoldedLatin1(std::string_view haystack, std::string_view loweredNeedle);
// The lower-case forms of the Latin-1 characters, by character (itself when it has none in
// Latin-1).
const unsigned char* latin1LowerTable();

} // namespace quillet
