#pragma once

#include "nativehost/ClipboardChannel.h"

#include <QObject>

namespace quillet {

// The clipboard of an X11 desktop through Qt (which follows owner changes with XFixes). Content
// that a password manager marks as secret is not offered.
class X11ClipboardChannel final : public QObject, public ClipboardChannel {
    Q_OBJECT
public:
    explicit X11ClipboardChannel(QObject* parent = nullptr);

    QCoro::Task<std::optional<qint64>> getChangeCount() override;
    QCoro::Task<std::optional<ClipboardContent>> readClipboard() override;
    QCoro::Task<std::optional<QString>> frontmostAppName() override;
    QCoro::Task<> writeClipboard(ClipboardWriteRequest request) override;
    // True where the X server has XFixes: Qt then hears of every new clipboard owner. Without it
    // Qt hears only of changes it makes itself, and the monitor polls.
    bool reportsEveryChange() const override { return m_reportsEveryChange; }

private:
    qint64 m_changeCount = 0;
    bool m_reportsEveryChange = false;
};

} // namespace quillet
