/*
 * Builds and splits the frames of sway's IPC: encode writes magic, payload length, type and
 * payload, and next checks the buffered bytes' magic and length before cutting one whole message
 * off the front.
 */
#include "nativehost/SwayIpcFrames.h"

#include "core/QuilletError.h"

#include <cstring>

namespace quillet {

namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};

// memcpy reads the word at any alignment and in host byte order, as the framing requires.
quint32 readWord(const char* at) {
    quint32 value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void appendWord(QByteArray& out, quint32 value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof bytes);
}

} // namespace

QByteArray SwayIpcFrames::encode(quint32 type, QByteArrayView payload) {
    QByteArray out;
    out.reserve(kHeaderSize + payload.size());
    out.append(kMagic, sizeof kMagic);
    appendWord(out, quint32(payload.size()));
    appendWord(out, type);
    out.append(payload);
    return out;
}

void SwayIpcFrames::append(QByteArrayView bytes) {
    m_pending.append(bytes);
}

std::optional<SwayIpcFrames::Message> SwayIpcFrames::next() {
    // Compares only the bytes already present, so a bad prefix fails as soon as it arrives; an
    // empty buffer compares nothing and passes.
    const qsizetype magicBytes = std::min<qsizetype>(m_pending.size(), sizeof kMagic);
    if (std::memcmp(m_pending.constData(), kMagic, size_t(magicBytes)) != 0) {
        throw QuilletError(QuilletError::Kind::Format,
                           QStringLiteral("The compositor's IPC socket sent something other than "
                                          "a message"));
    }
    if (m_pending.size() < kHeaderSize)
        return std::nullopt;
    const quint32 length = readWord(m_pending.constData() + sizeof kMagic);
    // Checked before waiting for the payload, so a corrupt length cannot make the buffer grow
    // without bound.
    if (length > kMaxPayload) {
        throw QuilletError(
            QuilletError::Kind::Format,
            QStringLiteral("The compositor's IPC message is too long (%1 bytes)").arg(length));
    }
    // With a 14-byte header and a length of 5, 19 bytes must be buffered before a message is cut
    // off.
    if (m_pending.size() < kHeaderSize + qsizetype(length))
        return std::nullopt;
    Message message;
    message.type = readWord(m_pending.constData() + sizeof kMagic + 4);
    message.payload = m_pending.mid(kHeaderSize, length);
    m_pending.remove(0, kHeaderSize + length);
    return message;
}

} // namespace quillet
