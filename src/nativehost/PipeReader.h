#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace quillet {

class PipeReader;

// The transfers of one capture, read side by side: once the one the capture waits for has
// arrived, the others get only a short silence more, so that a program that never serves one
// type does not hold up what it did serve.
struct PipeTransferGroup {
    std::chrono::milliseconds hurriedIdle{300};
    std::vector<QPointer<PipeReader>> readers;
    void hurry() const;
};

// Reads a pipe to its end from the event loop, without blocking: the way another program hands
// over clipboard data.
class PipeReader final : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the read end `fd` (made non-blocking here). The transfer fails when it
    // exceeds maxBytes or when the writer sends nothing for `idle`.
    PipeReader(int fd, qint64 maxBytes, std::chrono::milliseconds idle, QObject* parent = nullptr);
    ~PipeReader() override;

    struct Result {
        // Everything written before the writer closed its end; null when the transfer failed.
        std::optional<QByteArray> data;
        // The writer sent more than maxBytes (the transfer was given up there).
        bool tooLarge = false;
    };
    // `group`, when given, must outlive the transfer.
    static QCoro::Task<Result> readAll(int fd, qint64 maxBytes, std::chrono::milliseconds idle,
                                       PipeTransferGroup* group = nullptr);

    // From now on the writer may be silent only for `idle` (counted from now).
    void shortenIdle(std::chrono::milliseconds idle);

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
    bool m_tooLarge = false;
};

} // namespace quillet
