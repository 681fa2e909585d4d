#include "services/StoredStringList.h"

#include "core/QuilletError.h"

namespace quillet {

StoredStringList::StoredStringList()
    : m_buffer(std::make_shared<std::string>()) {
}

StoredStringList StoredStringList::fromStrings(const QStringList& strings) {
    StoredStringList list;
    for (const QString& s : strings) {
        const QByteArray utf8 = s.toUtf8();
        list.append(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    }
    return list;
}

std::optional<StoredStringList> StoredStringList::fromEncoded(std::shared_ptr<std::string> buffer,
                                                              size_t offset, quint32 count) {
    size_t at = offset;
    for (quint32 i = 0; i < count; ++i) {
        if (at + 4 > buffer->size())
            return std::nullopt;
        const quint32 length = readLength(*buffer, at);
        if (length > buffer->size() - at - 4)
            return std::nullopt;
        at += 4 + length;
    }
    if (at != buffer->size())
        return std::nullopt;
    StoredStringList list;
    list.m_buffer = std::move(buffer);
    list.m_offset = offset;
    list.m_count = count;
    return list;
}

std::string& StoredStringList::mutableBuffer() {
    // Copy on write: the buffer may be shared with a write still in flight.
    if (m_buffer.use_count() > 1 || m_offset != 0) {
        m_buffer = std::make_shared<std::string>(m_buffer->substr(m_offset));
        m_offset = 0;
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

quint32 StoredStringList::readLength(const std::string& buf, size_t at) {
    quint32 length = 0;
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(buf[at + size_t(i)]);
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

std::string_view StoredStringList::encoded() const {
    return std::string_view(*m_buffer).substr(m_offset);
}

bool StoredStringList::operator==(const StoredStringList& other) const {
    return m_count == other.m_count && encoded() == other.encoded();
}

} // namespace quillet
