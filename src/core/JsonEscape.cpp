#include "core/JsonEscape.h"

#include <QByteArray>

namespace quillet {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool needsEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

// Appends the escape sequence of a character JSON does not allow as it is.
void appendEscape(std::string& out, unsigned char c) {
    out.push_back('\\');
    switch (c) {
    case '"':
        out.push_back('"');
        break;
    case '\\':
        out.push_back('\\');
        break;
    case '\b':
        out.push_back('b');
        break;
    case '\f':
        out.push_back('f');
        break;
    case '\n':
        out.push_back('n');
        break;
    case '\r':
        out.push_back('r');
        break;
    case '\t':
        out.push_back('t');
        break;
    default:
        out.append("u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
}

} // namespace

namespace {

// Appends `size` bytes as a quoted JSON string. Bytes from 0x80 up are UTF-8 already, or, with
// `latin1`, Latin-1 characters that take two bytes each in UTF-8.
void appendQuoted(std::string& out, const char* data, qsizetype size, bool latin1) {
    out.reserve(out.size() + static_cast<size_t>(size) + 2);
    out.push_back('"');
    qsizetype runStart = 0; // a run of bytes written as they are
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        const bool encode = latin1 && c >= 0x80;
        if (!encode && !needsEscape(c))
            continue;
        out.append(data + runStart, static_cast<size_t>(i - runStart));
        runStart = i + 1;
        if (encode) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            appendEscape(out, c);
        }
    }
    out.append(data + runStart, static_cast<size_t>(size - runStart));
    out.push_back('"');
}

} // namespace

void appendJsonString(std::string& out, QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    appendQuoted(out, utf8.constData(), utf8.size(), false);
}

void appendJsonString(std::string& out, QLatin1StringView text) {
    appendQuoted(out, text.data(), text.size(), true);
}

void appendJsonString(std::string& out, QUtf8StringView text) {
    appendQuoted(out, reinterpret_cast<const char*>(text.data()), text.size(), false);
}

} // namespace quillet
