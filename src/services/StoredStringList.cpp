/*
 * Encodes and reads length-prefixed string lists. fromStrings and append build a buffer the list
 * owns, fromEncoded checks and adopts bytes owned elsewhere, and forEach walks the pairs. Every
 * append goes through mutableBuffer, which copies the bytes into the list's own buffer before the
 * first change.
 */
#include "services/StoredStringList.h"

#include "core/QuilletError.h"

namespace quillet {

StoredStringList StoredStringList::fromStrings(const QStringList& strings) {
    StoredStringList list;
    for (const QString& s : strings) {
        const QByteArray utf8 = s.toUtf8();
        list.append(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    }
    return list;
}

std::optional<StoredStringList> StoredStringList::fromEncoded(std::shared_ptr<const void> owner,
                                                              std::string_view encoded,
                                                              quint32 count) {
    size_t at = 0;
    for (quint32 i = 0; i < count; ++i) {
        // Example: count 1 over bytes 02 00 00 00 'a' 'b' ends at 6, the whole size; count 2 over
        // the same bytes fails this check on the second prefix.
        if (at + 4 > encoded.size())
            return std::nullopt;
        const quint32 length = readLength(encoded, at);
        // Compared with the bytes left rather than computing at + 4 + length, which could wrap; at
        // + 4 is known to fit.
        if (length > encoded.size() - at - 4)
            return std::nullopt;
        at += 4 + length;
    }
    // Bytes left after the last element also make the input malformed.
    if (at != encoded.size())
        return std::nullopt;
    StoredStringList list;
    list.m_owner = std::move(owner);
    list.m_bytes = encoded;
    list.m_count = count;
    return list;
}

std::string& StoredStringList::mutableBuffer() {
    // Copy on write: the bytes may be a file mapping, or shared with a write still in flight.
    if (!m_buffer || m_buffer.use_count() > 2) {
        // The copy is made before m_owner lets go of the old bytes.
        m_buffer = std::make_shared<std::string>(m_bytes);
        m_owner = m_buffer;
    }
    return *m_buffer;
}

void StoredStringList::append(std::string_view element) {
    appendWith([element](std::string& buf) { buf.append(element); });
}

void StoredStringList::patchLength(std::string& buf, size_t lengthAt) {
    const size_t length = buf.size() - lengthAt - 4;
    if (length > 0xFFFFFFFFu)
        throw QuilletError(QuilletError::Kind::Storage,
                           QStringLiteral("A stored text is too long"));
    for (int i = 0; i < 4; ++i)
        buf[lengthAt + size_t(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
}

quint32 StoredStringList::readLength(std::string_view bytes, size_t at) {
    quint32 length = 0;
    // Reads from the highest byte down, so 2C 01 00 00 gives 300 again.
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(bytes[at + size_t(i)]);
    return length;
}

QStringList StoredStringList::toStringList() const {
    QStringList out;
    out.reserve(m_count);
    forEach([&out](std::string_view s) {
        out << QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    });
    return out;
}

bool StoredStringList::operator==(const StoredStringList& other) const {
    // The counts are compared first as a cheap check before the bytes.
    return m_count == other.m_count && encoded() == other.encoded();
}

} // namespace quillet
