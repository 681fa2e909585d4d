#include "nativehost/PipeReader.h"

#include <QDebug>
#include <QPointer>
#include <QSocketNotifier>

#include <QCoro/QCoroSignal>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quillet {

namespace {

constexpr qsizetype kChunk = 256 * 1024;
// A fast writer refills the pipe as quickly as it is drained: after this much, the loop gets its
// turn before reading on.
constexpr qsizetype kPerWakeup = 4 * 1024 * 1024;

} // namespace

PipeReader::PipeReader(int fd, qint64 maxBytes, std::chrono::milliseconds idle, QObject* parent)
    : QObject(parent)
    , m_fd(fd)
    , m_maxBytes(maxBytes)
    , m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    connect(m_notifier, &QSocketNotifier::activated, this, &PipeReader::readAvailable);
    m_idle.setSingleShot(true);
    m_idle.setInterval(idle);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        qWarning().noquote() << "A clipboard transfer stalled and was given up";
        finish(false);
    });
    m_idle.start();
}

PipeReader::~PipeReader() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void PipeReader::readAvailable() {
    for (qsizetype taken = 0; taken < kPerWakeup;) {
        const qsizetype before = m_data.size();
        if (m_data.capacity() < before + kChunk)
            m_data.reserve(std::max(2 * m_data.capacity(), before + kChunk)); // amortised growth
        m_data.resize(before + kChunk);
        const ssize_t n = ::read(m_fd, m_data.data() + before, kChunk);
        m_data.resize(before + std::max<ssize_t>(n, 0));
        if (n > 0) {
            taken += n;
            if (m_data.size() > m_maxBytes) {
                m_tooLarge = true; // the caller says what was too large
                finish(false);
                return;
            }
            continue;
        }
        if (n == 0) {
            finish(true);
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN) {
            m_idle.start();
            return;
        }
        finish(false);
        return;
    }
    m_idle.start();
}

void PipeReader::finish(bool ok) {
    if (m_result)
        return;
    m_result = ok;
    m_notifier->setEnabled(false);
    m_idle.stop();
    ::close(m_fd);
    m_fd = -1;
    if (!ok)
        m_data.clear();
    Q_EMIT finished(ok);
}

void PipeReader::shortenIdle(std::chrono::milliseconds idle) {
    if (m_result || idle >= m_idle.intervalAsDuration())
        return;
    m_idle.setInterval(idle);
    m_idle.start();
}

void PipeTransferGroup::hurry() const {
    for (const QPointer<PipeReader>& reader : readers) {
        if (reader)
            reader->shortenIdle(hurriedIdle);
    }
}

QCoro::Task<PipeReader::Result> PipeReader::readAll(int fd, qint64 maxBytes,
                                                    std::chrono::milliseconds idle,
                                                    PipeTransferGroup* group) {
    QPointer<PipeReader> reader(new PipeReader(fd, maxBytes, idle));
    if (group)
        group->readers.push_back(reader);
    // The idle timer ends every transfer, so the wait always resolves.
    auto done = qCoro(reader.data(), &PipeReader::finished);
    co_await done;
    if (!reader)
        co_return Result{};
    Result result;
    result.tooLarge = reader->m_tooLarge;
    if (reader->m_result.value_or(false))
        result.data = std::move(reader->m_data);
    // The wait may have resumed inside the reader's own signal.
    reader->deleteLater();
    co_return result;
}

} // namespace quillet
