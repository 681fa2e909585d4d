#pragma once

#include <QStringView>

#include <string_view>

namespace quillet {

// Case-insensitive search of Latin-1 text: whether `haystack`, lower-cased character by character
// (as QChar::toLower does for Latin-1), contains `loweredNeedle`, which must already be lower
// case. Nothing is copied: the first and last character of the needle are compared sixteen or
// thirty-two positions at a time, and only those candidates are checked in full.
bool containsFoldedLatin1(std::string_view haystack, std::string_view loweredNeedle);
// Where the first such match at or after `from` starts, or -1.
qsizetype findFoldedLatin1(std::string_view haystack, std::string_view loweredNeedle,
                           size_t from = 0);
// The same for UTF-16 text: whether the lower-case form of `haystack` (QString::toLower, read as
// LoweredUnits reads it) contains `loweredNeedle` (lower case, not empty). Where the text is
// ASCII, as most of almost any text is, the first and last unit of the needle are compared eight
// positions at a time; around other characters, each of them is a candidate too.
bool containsFoldedUtf16(QStringView haystack, QStringView loweredNeedle);
// Where the character starts from whose lower-case form the first match at or after `from` (the
// start of a character) begins, or -1. A needle that begins with a later unit of a character's
// lower-case form (the dot of İ) is found at that character.
qsizetype findFoldedUtf16(QStringView haystack, QStringView loweredNeedle, qsizetype from = 0);
// The lower-case forms of the Latin-1 characters, by character (itself when it has none in
// Latin-1).
const unsigned char* latin1LowerTable();

} // namespace quillet
