#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace quillet {

// Writes data into a pipe from the event loop, without blocking, then closes it and deletes
// itself: how the clipboard's content is served to another program, however large it is.
class PipeWriter final : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the write end `fd`.
    PipeWriter(int fd, QByteArray data, QObject* parent);
    ~PipeWriter() override;

private:
    void writeAvailable();
    void finish();

    int m_fd;
    QByteArray m_data;
    qsizetype m_written = 0;
    QSocketNotifier* m_notifier;
    QTimer m_idle;
};

} // namespace quillet
