#pragma once

#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// A list of UTF-8 strings kept in one buffer as (32-bit little-endian length, bytes) pairs: the
// form the preference files of earlier versions held, so that a long list is read from one
// without a copy per element. Copies share the buffer; appending to a shared list copies it
// first.
class StoredStringList final {
public:
    StoredStringList() = default;
    static StoredStringList fromStrings(const QStringList& strings);
    // Adopts encoded bytes kept alive by `owner` (a file mapping, say); nothing when malformed.
    static std::optional<StoredStringList> fromEncoded(std::shared_ptr<const void> owner,
                                                       std::string_view encoded, quint32 count);
    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    void append(std::string_view element);
    // Appends one element whose bytes `write(std::string&)` appends to the buffer.
    template <typename Write> void appendWith(Write&& write) {
        std::string& buf = mutableBuffer();
        const size_t lengthAt = buf.size();
        buf.append(4, '\0');
        write(buf);
        patchLength(buf, lengthAt);
        m_bytes = buf;
        ++m_count;
    }

    template <typename Visit> void forEach(Visit&& visit) const {
        size_t at = 0;
        for (qsizetype i = 0; i < m_count; ++i) {
            const quint32 length = readLength(m_bytes, at);
            visit(m_bytes.substr(at + 4, length));
            at += 4 + length;
        }
    }

    QStringList toStringList() const;
    // The encoded elements, without the count.
    std::string_view encoded() const { return m_bytes; }

    bool operator==(const StoredStringList& other) const;

private:
    std::string& mutableBuffer();
    static void patchLength(std::string& buf, size_t lengthAt);
    static quint32 readLength(std::string_view bytes, size_t at);

    std::shared_ptr<const void> m_owner;   // keeps m_bytes alive
    std::shared_ptr<std::string> m_buffer; // set when the bytes are this list's own
    std::string_view m_bytes;
    qsizetype m_count = 0;
};

} // namespace quillet
