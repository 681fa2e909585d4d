#include "core/FlatJsonObject.h"

#include <QStringDecoder>

#include <cstring>

namespace quillet {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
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
        // Eight bytes at a time until one is a quote, a backslash or a control character.
        constexpr quint64 ones = 0x0101010101010101ULL;
        constexpr quint64 highs = 0x8080808080808080ULL;
        while (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, data + i, 8);
            const quint64 quote = word ^ (ones * '"');
            const quint64 slash = word ^ (ones * '\\');
            const quint64 special = ((quote - ones) & ~quote) | ((slash - ones) & ~slash) |
                                    ((word - ones * 0x20) & ~word);
            if (special & highs)
                break;
            i += 8;
        }
        for (; i < size; ++i) {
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
                if (i >= size)
                    return false;
            }
        }
        return false;
    }

    bool literal(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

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

std::optional<QString> decodeUtf8(std::string_view bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

std::optional<QString> decodeEscaped(std::string_view raw) {
    QString out;
    out.reserve(static_cast<qsizetype>(raw.size()));
    size_t plainStart = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\')
            continue;
        auto plain = decodeUtf8(raw.substr(plainStart, i - plainStart));
        if (!plain)
            return std::nullopt;
        out += *plain;
        if (++i >= raw.size())
            return std::nullopt;
        switch (raw[i]) {
        case '"':
            out += u'"';
            break;
        case '\\':
            out += u'\\';
            break;
        case '/':
            out += u'/';
            break;
        case 'b':
            out += u'\b';
            break;
        case 'f':
            out += u'\f';
            break;
        case 'n':
            out += u'\n';
            break;
        case 'r':
            out += u'\r';
            break;
        case 't':
            out += u'\t';
            break;
        case 'u': {
            const auto unit = hex4(raw, i + 1);
            if (!unit || isLowSurrogate(*unit))
                return std::nullopt;
            i += 4;
            out += QChar(*unit);
            if (isHighSurrogate(*unit)) {
                // A high surrogate must be followed by an escaped low surrogate.
                if (i + 2 >= raw.size() || raw[i + 1] != '\\' || raw[i + 2] != 'u')
                    return std::nullopt;
                const auto low = hex4(raw, i + 3);
                if (!low || !isLowSurrogate(*low))
                    return std::nullopt;
                out += QChar(*low);
                i += 6;
            }
            break;
        }
        default:
            return std::nullopt;
        }
        plainStart = i + 1;
    }
    auto rest = decodeUtf8(raw.substr(plainStart));
    if (!rest)
        return std::nullopt;
    out += *rest;
    return out;
}

} // namespace

std::optional<FlatJsonObject> FlatJsonObject::parse(std::string_view text) {
    Scanner in(text);
    FlatJsonObject object;
    object.m_members.reserve(16);
    in.skipSpace();
    if (!in.accept('{'))
        return std::nullopt;
    in.skipSpace();
    if (!in.accept('}')) {
        for (;;) {
            Member member;
            bool keyEscaped = false;
            if (!in.accept('"') || !in.string(member.key, keyEscaped) || keyEscaped)
                return std::nullopt;
            in.skipSpace();
            if (!in.accept(':'))
                return std::nullopt;
            in.skipSpace();
            if (!parseValue(in, member))
                return std::nullopt;
            object.m_members.push_back(member);
            in.skipSpace();
            if (in.accept('}'))
                break;
            if (!in.accept(','))
                return std::nullopt;
            in.skipSpace();
        }
    }
    in.skipSpace();
    if (!in.atEnd())
        return std::nullopt;
    // Keys must be valid UTF-8 too; plain ASCII keys, the usual case, need no check.
    for (const Member& m : object.m_members) {
        for (char c : m.key) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                if (!decodeUtf8(m.key))
                    return std::nullopt;
                break;
            }
        }
    }
    return object;
}

const FlatJsonObject::Member* FlatJsonObject::find(std::string_view key) const {
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it) {
        if (it->key == key)
            return &*it;
    }
    return nullptr;
}

std::optional<QString> FlatJsonObject::decodeString(const Member& member) {
    if (member.type != Type::String)
        return std::nullopt;
    return member.escaped ? decodeEscaped(member.raw) : decodeUtf8(member.raw);
}

std::optional<qint64> FlatJsonObject::integer(const Member& member) {
    if (member.type != Type::Integer)
        return std::nullopt;
    const std::string_view raw = member.raw;
    const bool negative = !raw.empty() && raw.front() == '-';
    quint64 magnitude = 0;
    for (size_t i = negative ? 1 : 0; i < raw.size(); ++i) {
        const quint64 digit = static_cast<quint64>(raw[i] - '0');
        if (magnitude > (~quint64(0) - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    if (magnitude > limit)
        return std::nullopt;
    return negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
}

} // namespace quillet
