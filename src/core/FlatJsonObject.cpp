/*
 * A quick parser for a JSON object whose members are all scalars. read() runs a Scanner over the
 * text and records each member as views of its key and raw value. It refuses any other shape so
 * that the caller can fall back to a full parser. decodeString, decodeLatin1 and integer turn a
 * recorded value into text or a number only when asked. skipPlain and asciiRunEnd test 16 bytes at
 * a time with SSE2 where it is available, and loop byte by byte otherwise.
 */
#include "core/FlatJsonObject.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet {
namespace {

// The four whitespace characters JSON allows between tokens.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The first position at or after `i` that may hold a quote, a backslash or a control character
// (exact within whole 16-byte blocks; near the end the caller checks byte by byte).
size_t skipPlain(const char* data, size_t i, size_t size) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i slash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // A byte below 0x20 is the only one whose unsigned minimum with 0x20 is not 0x20.
        const __m128i notControl = _mm_cmpeq_epi8(_mm_min_epu8(block, space), space);
        // Sets bit k when byte k is a quote, a backslash, or below 0x20 (the inverted notControl
        // mask, cut to 16 bits). Bytes of 0x80 and above are not flagged, so UTF-8 text is skipped
        // as well; __builtin_ctz finds the first flagged byte.
        const int special = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, quote),
                                                           _mm_cmpeq_epi8(block, slash))) |
                            (~_mm_movemask_epi8(notControl) & 0xFFFF);
        if (special != 0)
            return i + size_t(__builtin_ctz(unsigned(special)));
    }
#endif
    (void)data;
    (void)size;
    // Without SSE2, or for the last fewer than 16 bytes, i comes back unchanged and
    // Scanner::string tests those bytes itself.
    return i;
}

// The first position at or after `i` holding a byte of 0x80 or above, or `size`.
size_t asciiRunEnd(const char* data, size_t i, size_t size) {
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        // movemask gathers the top bit of every byte, so any non-zero mask means a byte of 0x80 or
        // above.
        if (const int high = _mm_movemask_epi8(block))
            return i + size_t(__builtin_ctz(unsigned(high)));
    }
#endif
    while (i < size && static_cast<unsigned char>(data[i]) < 0x80)
        ++i;
    return i;
}

bool isAscii(std::string_view bytes) {
    return asciiRunEnd(bytes.data(), 0, bytes.size()) == bytes.size();
}

class Scanner final {
public:
    explicit Scanner(std::string_view text)
        : m_text(text) {}

    void skipSpace() {
        while (m_pos < m_text.size() && isSpace(m_text[m_pos]))
            ++m_pos;
    }
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    bool accept(char c) {
        if (atEnd() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }

    // After the opening quote: the raw contents up to the closing quote.
    bool string(std::string_view& raw, bool& escaped) {
        const size_t start = m_pos;
        escaped = false;
        const char* data = m_text.data();
        const size_t size = m_text.size();
        size_t i = m_pos;
        // Each pass jumps over plain bytes and handles the one found: a quote ends the string and
        // a control character fails it. A backslash also skips the byte after it, so an escaped
        // quote does not end the string. Running out of text before a closing quote fails,
        // including when a backslash is the last byte.
        while (i < size) {
            i = skipPlain(data, i, size);
            if (i >= size)
                break;
            const auto c = static_cast<unsigned char>(data[i]);
            if (c == '"') {
                raw = m_text.substr(start, i - start);
                m_pos = i + 1;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                escaped = true;
                ++i; // the escaped character is checked when decoding
            }
            ++i;
        }
        return false;
    }

    bool literal(std::string_view word) {
        // substr stops at the end of the text, so a cut-off literal just fails to match.
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    // JSON number grammar: an optional minus, then 0 or digits not starting with 0, then an
    // optional fraction and exponent. A "+" sign or a lone "-" fails. "01" scans as "0" and leaves
    // "1", which read() then rejects as no separator.
    bool number(std::string_view& raw, bool& integral) {
        const size_t start = m_pos;
        integral = true;
        accept('-');
        if (accept('0')) {
        } else if (isDigit(peek())) {
            while (isDigit(peek()))
                ++m_pos;
        } else {
            return false;
        }
        if (accept('.')) {
            // integral stays true only without a fraction or exponent, so "1.0" and "1e3" are
            // Number while "10" is Integer.
            integral = false;
            if (!isDigit(peek()))
                return false;
            while (isDigit(peek()))
                ++m_pos;
        }
        if (peek() == 'e' || peek() == 'E') {
            integral = false;
            ++m_pos;
            if (!accept('+'))
                accept('-');
            if (!isDigit(peek()))
                return false;
            while (isDigit(peek()))
                ++m_pos;
        }
        raw = m_text.substr(start, m_pos - start);
        return true;
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

bool parseValue(Scanner& in, FlatJsonObject::Member& member) {
    using Type = FlatJsonObject::Type;
    // Chooses by the first character. Anything unmatched, including '{' and '[', goes to number()
    // and fails there, so nested values make read() false.
    const char c = in.peek();
    if (c == '"') {
        in.accept('"');
        member.type = Type::String;
        return in.string(member.raw, member.escaped);
    }
    if (c == 'n') {
        member.type = Type::Null;
        return in.literal("null");
    }
    if (c == 't' || c == 'f') {
        member.type = Type::Bool;
        // For booleans raw is the literal's own text.
        member.raw = c == 't' ? "true" : "false";
        return in.literal(member.raw);
    }
    bool integral = false;
    if (!in.number(member.raw, integral))
        return false;
    member.type = integral ? Type::Integer : Type::Number;
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Exactly four hex digits starting at `at`; too few bytes left or a non-hex character gives
// nothing. "00e9" gives 0xE9.
std::optional<char16_t> hex4(std::string_view raw, size_t at) {
    if (at + 4 > raw.size())
        return std::nullopt;
    int value = 0;
    for (size_t i = at; i < at + 4; ++i) {
        const int digit = hexValue(raw[i]);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + digit;
    }
    return static_cast<char16_t>(value);
}

// Well-formed UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates, nothing past
// U+10FFFF.
bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            i = asciiRunEnd(bytes.data(), i, n);
            continue;
        }
        const unsigned char c = p[i];
        size_t extra = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        // Lead bytes C0, C1 and F5..FF are refused, as are stray continuation bytes. E0 and F0
        // narrow the second byte to refuse overlong forms. ED caps it at 9F to refuse surrogates
        // (ED A0 80 would be U+D800), and F4 caps it at 8F to stay within U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            lo = c == 0xE0 ? 0xA0 : 0x80;
            hi = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // A sequence cut off by the end of the bytes is invalid.
        if (i + extra >= n)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (size_t k = 2; k <= extra; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

std::optional<QString> decodeUtf8(std::string_view bytes) {
    const auto size = static_cast<qsizetype>(bytes.size());
    // ASCII bytes read the same as Latin-1, which is cheaper to decode.
    if (isAscii(bytes))
        return QString::fromLatin1(bytes.data(), size);
    // The decoder turns anything malformed into U+FFFD; only then is a closer look needed (the
    // text may hold a genuine U+FFFD).
    QString text = QString::fromUtf8(bytes.data(), size);
    if (text.contains(QChar::ReplacementCharacter) && !isValidUtf8(bytes))
        return std::nullopt;
    return text;
}

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Standard UTF-8 encoding: U+00E9 gives C3 A9 and U+1F600 gives F0 9F 98 80. Callers never pass
// surrogates or values above U+10FFFF.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// The character a one-letter escape stands for (after its backslash), or 0 for none.
char simpleEscape(char c) {
    switch (c) {
    case '"':
    case '\\':
    case '/':
        return c;
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return 0;
    }
}

// Resolves the escapes into UTF-8 bytes first, then decodes the whole text once.
std::optional<QString> decodeEscaped(std::string_view raw) {
    std::string bytes;
    bytes.reserve(raw.size());
    // Plain runs are copied as they are, and their UTF-8 is checked only by the final decodeUtf8.
    // Each escape leaves i on its last character so that the loop's ++i steps past it.
    for (size_t i = 0; i < raw.size(); ++i) {
        const size_t next = raw.find('\\', i);
        if (next == std::string_view::npos) {
            bytes.append(raw.substr(i));
            break;
        }
        bytes.append(raw.substr(i, next - i));
        i = next + 1;
        // A backslash at the very end is malformed.
        if (i >= raw.size())
            return std::nullopt;
        if (const char c = simpleEscape(raw[i])) {
            bytes.push_back(c);
            continue;
        }
        if (raw[i] != 'u')
            return std::nullopt;
        const auto unit = hex4(raw, i + 1);
        // A low surrogate without a high one before it is refused.
        if (!unit || isLowSurrogate(*unit))
            return std::nullopt;
        i += 4;
        char32_t cp = *unit;
        if (isHighSurrogate(*unit)) {
            // A high surrogate must be followed by an escaped low surrogate.
            if (i + 2 >= raw.size() || raw[i + 1] != '\\' || raw[i + 2] != 'u')
                return std::nullopt;
            const auto low = hex4(raw, i + 3);
            if (!low || !isLowSurrogate(*low))
                return std::nullopt;
            cp = 0x10000 + ((char32_t(*unit) - 0xD800) << 10) + (char32_t(*low) - 0xDC00);
            i += 6;
        }
        appendUtf8(bytes, cp);
    }
    // One validating decode covers both the plain runs and the bytes written for escapes.
    return decodeUtf8(bytes);
}

} // namespace

bool FlatJsonObject::read(std::string_view text) {
    Scanner in(text);
    // Resets the count so a reused object does not keep members from earlier text.
    m_count = 0;
    in.skipSpace();
    if (!in.accept('{'))
        return false;
    in.skipSpace();
    if (!in.accept('}')) {
        for (;;) {
            Member member{{}, {}, Type::Null, false};
            bool keyEscaped = false;
            // Keys with escapes are refused and left to the full parser, because find() compares
            // raw bytes, which for such a key differ from its decoded text.
            if (!in.accept('"') || !in.string(member.key, keyEscaped) || keyEscaped)
                return false;
            in.skipSpace();
            if (!in.accept(':'))
                return false;
            in.skipSpace();
            if (!parseValue(in, member))
                return false;
            // Checked after the value is parsed, so a 33rd member makes read() false.
            if (m_count == kMaxMembers)
                return false; // unusually wide: leave it to the full parser
            m_members[m_count++] = member;
            in.skipSpace();
            // After each member only '}' or ',' may follow, so a trailing comma fails at the
            // missing quote of the next key. "{}" gives zero members.
            if (in.accept('}'))
                break;
            if (!in.accept(','))
                return false;
            in.skipSpace();
        }
    }
    in.skipSpace();
    // Only whitespace may follow the closing brace.
    if (!in.atEnd())
        return false;
    // Keys must be valid UTF-8 too; plain ASCII keys, the usual case, need no check.
    for (const Member& m : members()) {
        for (char c : m.key) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                // Only keys with a non-ASCII byte are decoded, once each, from the first such
                // byte.
                if (!decodeUtf8(m.key))
                    return false;
                break;
            }
        }
    }
    return true;
}

bool FlatJsonObject::otherStringsAreValid(std::span<const std::string_view> readKeys) const {
    for (size_t i = 0; i < m_count; ++i) {
        const Member& m = m_members[i];
        if (m.type != Type::String)
            continue;
        // A member counts as read only when its key is listed and it is the member find() returns,
        // the last duplicate, so earlier duplicates are always checked. Non-string members need no
        // check here.
        const bool read = std::find(readKeys.begin(), readKeys.end(), m.key) != readKeys.end() &&
                          find(m.key) == &m;
        if (!read && !decodeString(m))
            return false;
    }
    return true;
}

const FlatJsonObject::Member* FlatJsonObject::find(std::string_view key) const {
    // Searches from the end so the last duplicate wins: in {"a":1,"a":2} it returns the 2.
    for (size_t i = m_count; i > 0; --i) {
        if (m_members[i - 1].key == key)
            return &m_members[i - 1];
    }
    return nullptr;
}

std::optional<QString> FlatJsonObject::decodeString(const Member& member) {
    if (member.type != Type::String)
        return std::nullopt;
    // Strings without escapes skip the escape pass and go straight to validation.
    return member.escaped ? decodeEscaped(member.raw) : decodeUtf8(member.raw);
}

namespace {

// Writes the UTF-8 `bytes` as Latin-1 from `out` on, which has room for as many characters as
// there are bytes; the end of what was written, or null at anything beyond U+00FF or malformed.
char* utf8AsLatin1(std::string_view bytes, char* out) {
    const char* in = bytes.data();
    const size_t size = bytes.size();
    size_t i = 0;
    while (i < size) {
        // ASCII runs are copied unchanged; any other byte must start a two-byte sequence.
        const size_t plain = asciiRunEnd(in, i, size);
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

// As utf8AsLatin1, for the raw characters of a JSON string that has escapes.
char* escapedAsLatin1(std::string_view raw, char* out) {
    size_t i = 0;
    while (i < raw.size()) {
        // std::min turns npos into the end of raw, so the last run needs no special case.
        const size_t next = std::min(raw.find('\\', i), raw.size());
        out = utf8AsLatin1(raw.substr(i, next - i), out);
        if (!out || next >= raw.size())
            return out;
        if (next + 1 >= raw.size())
            return nullptr;
        if (const char c = simpleEscape(raw[next + 1])) {
            *out++ = c;
            i = next + 2;
            continue;
        }
        if (raw[next + 1] != 'u')
            return nullptr;
        const auto unit = hex4(raw, next + 2);
        if (!unit || *unit > 0xFF)
            return nullptr;
        *out++ = static_cast<char>(*unit);
        // hex4 succeeded, so next + 6 is still within raw.
        i = next + 6;
    }
    return out;
}

} // namespace

bool FlatJsonObject::decodeLatin1(const Member& member, std::string& out) {
    if (member.type != Type::String)
        return false;
    const size_t before = out.size();
    // No more characters than raw bytes; the excess is cut off after.
    out.resize(before + member.raw.size());
    // Taken after the resize, which may move the buffer.
    char* const at = out.data() + before;
    const char* end =
        member.escaped ? escapedAsLatin1(member.raw, at) : utf8AsLatin1(member.raw, at);
    // Cuts off the unused room, or on failure restores the original length.
    out.resize(end ? size_t(end - out.data()) : before);
    return end != nullptr;
}

std::optional<qint64> FlatJsonObject::integer(const Member& member) {
    if (member.type != Type::Integer)
        return std::nullopt;
    const std::string_view raw = member.raw;
    const bool negative = !raw.empty() && raw.front() == '-';
    quint64 magnitude = 0;
    for (size_t i = negative ? 1 : 0; i < raw.size(); ++i) {
        // The scanner let through only an optional minus and digits, so each byte maps to 0..9.
        const quint64 digit = static_cast<quint64>(raw[i] - '0');
        // Stops before multiplying when magnitude * 10 + digit would pass 2^64 - 1.
        if (magnitude > (~quint64(0) - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // Negative values may reach 2^63: "-9223372036854775808" is accepted and "9223372036854775808"
    // is not.
    const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    if (magnitude > limit)
        return std::nullopt;
    // Negating in unsigned arithmetic avoids overflow at 2^63, and converting that back gives the
    // most negative qint64.
    return negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
}

} // namespace quillet
