#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace quillet {

// The framing of sway's (and i3's) IPC socket: each message is the magic "i3-ipc", the payload's
// length and the message's type (two 32-bit integers in the host's byte order), then the payload.
// Replies carry the request's type; events have the high bit set.
class SwayIpcFrames final {
public:
    struct Message {
        quint32 type = 0;
        QByteArray payload;
    };

    static constexpr quint32 kRunCommand = 0;
    static constexpr quint32 kSubscribe = 2;
    static constexpr quint32 kWindowEvent = 0x80000003;
    static constexpr qsizetype kHeaderSize = 14;
    // A whole window tree of a busy desktop fits many times over.
    static constexpr quint32 kMaxPayload = 32 * 1024 * 1024;

    static QByteArray encode(quint32 type, QByteArrayView payload);

    // Adds bytes as they arrive from the socket.
    void append(QByteArrayView bytes);
    // The next whole message, taken off the bytes; null until one has arrived whole. A Format
    // error when the bytes are not a message's (the magic is missing, the length is too large).
    std::optional<Message> next();

private:
    QByteArray m_pending;
};

} // namespace quillet
