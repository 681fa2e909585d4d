#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class QSocketNotifier;

namespace quillet {

// Reads a pipe to its end from the event loop, without blocking: the way another program hands
// over clipboard data.
class PipeReader final : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the read end `fd` (made non-blocking here). The transfer fails when it
    // exceeds maxBytes or when the writer sends nothing for `idle`.
    PipeReader(int fd, qint64 maxBytes, std::chrono::milliseconds idle, QObject* parent = nullptr);
    ~PipeReader() override;

    // Everything written before the writer closed its end; null when the transfer failed.
    static QCoro::Task<std::optional<QByteArray>> readAll(int fd, qint64 maxBytes,
                                                          std::chrono::milliseconds idle);

Q_SIGNALS:
    void finished(bool ok);

private:
    void readAvailable();
    void finish(bool ok);

    int m_fd;
    qint64 m_maxBytes;
    QByteArray m_data;
    QSocketNotifier* m_notifier;
    QTimer m_idle;
    std::optional<bool> m_result;
};

} // namespace quillet
