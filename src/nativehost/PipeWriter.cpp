#include "nativehost/PipeWriter.h"

#include <QDebug>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quillet {

namespace {

constexpr qsizetype kChunk = 256 * 1024;
// A reader that takes nothing for this long has gone away without closing its end.
constexpr int kIdleMs = 30'000;

void ignoreBrokenPipes() {
    // A reader that closes its end early must end that transfer, not the program.
    static const bool once = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    Q_UNUSED(once);
}

} // namespace

PipeWriter::PipeWriter(int fd, QByteArray data, QObject* parent)
    : QObject(parent)
    , m_fd(fd)
    , m_data(std::move(data))
    , m_notifier(new QSocketNotifier(fd, QSocketNotifier::Write, this)) {
    ignoreBrokenPipes();
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    connect(m_notifier, &QSocketNotifier::activated, this, &PipeWriter::writeAvailable);
    m_idle.setSingleShot(true);
    m_idle.setInterval(kIdleMs);
    connect(&m_idle, &QTimer::timeout, this, &PipeWriter::finish);
    m_idle.start();
}

PipeWriter::~PipeWriter() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void PipeWriter::writeAvailable() {
    while (m_written < m_data.size()) {
        const qsizetype size = std::min(kChunk, m_data.size() - m_written);
        const ssize_t n = ::write(m_fd, m_data.constData() + m_written, static_cast<size_t>(size));
        if (n > 0) {
            m_written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            m_idle.start();
            return;
        }
        break; // the reader went away
    }
    finish();
}

void PipeWriter::finish() {
    m_notifier->setEnabled(false);
    m_idle.stop();
    ::close(m_fd);
    m_fd = -1;
    deleteLater();
}

} // namespace quillet
