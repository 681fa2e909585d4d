#pragma once

#include "nativehost/ClipboardChannel.h"

#include <QObject>

class QMimeData;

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

    // The offer for a clipboard's data; exposed for tests.
    static std::optional<ClipboardContent> contentOf(const QMimeData& mime);
    // A single http, https, ftp or mailto URL (white space around it aside).
    static bool isLink(const QString& text);

private:
    qint64 m_changeCount = 0;
};

} // namespace quillet
