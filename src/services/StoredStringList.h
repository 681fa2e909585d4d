#pragma once

#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

// A list of UTF-8 strings kept in one buffer as (32-bit little-endian length, bytes) pairs:
// the form the preferences file holds, so a long list is written and read without a copy per
// element.
class StoredStringList final {
public:
    StoredStringList();
    static StoredStringList fromStrings(const QStringList& strings);
    // Adopts an encoded buffer whose elements start at `offset`; nothing when it is malformed.
    static std::optional<StoredStringList> fromEncoded(std::shared_ptr<std::string> buffer,
                                                       size_t offset, quint32 count);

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
        ++m_count;
    }

    template <typename Visit> void forEach(Visit&& visit) const {
        const std::string& buf = *m_buffer;
        size_t at = m_offset;
        for (qsizetype i = 0; i < m_count; ++i) {
            const quint32 length = readLength(buf, at);
            visit(std::string_view(buf.data() + at + 4, length));
            at += 4 + length;
        }
    }

    QStringList toStringList() const;
    // The encoded elements, without the count.
    std::string_view encoded() const;

    bool operator==(const StoredStringList& other) const;

private:
    std::string& mutableBuffer();
    static void patchLength(std::string& buf, size_t lengthAt);
    static quint32 readLength(const std::string& buf, size_t at);

    std::shared_ptr<std::string> m_buffer;
    size_t m_offset = 0;
    qsizetype m_count = 0;
};

} // namespace quillet
