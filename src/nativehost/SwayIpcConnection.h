#pragma once

#include "nativehost/SwayIpcFrames.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace quillet {

// A connection to sway's IPC socket (the one SWAYSOCK names): messages out, replies and events
// back as they arrive. Plain POSIX, on the event loop.
class SwayIpcConnection final : public QObject {
    Q_OBJECT
public:
    explicit SwayIpcConnection(QObject* parent = nullptr);
    ~SwayIpcConnection() override;

    // Connects to the socket; false when nothing listens there.
    bool open(const QString& path);
    bool isOpen() const { return m_fd >= 0; }
    // Queues a message; it goes out as the socket takes it. Nothing happens once closed.
    void send(quint32 type, QByteArrayView payload);

Q_SIGNALS:
    void received(quint32 type, QByteArray payload);
    // The compositor went away, or sent what is not a message.
    void closed();

private:
    void onReadable();
    void flush();
    void close();

    int m_fd = -1;
    QSocketNotifier* m_readable = nullptr;
    QSocketNotifier* m_writable = nullptr;
    SwayIpcFrames m_frames;
    QByteArray m_outgoing;
};

} // namespace quillet
