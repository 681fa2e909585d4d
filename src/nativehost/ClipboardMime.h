#pragma once

#include "nativehost/ClipboardChannel.h"

#include <QString>

#include <optional>

class QMimeData;

namespace quillet {

// How the Linux hosts turn what the clipboard offers into something to capture.
class ClipboardMime final {
public:
    static const QString kPasswordHint; // "x-kde-passwordManagerHint"
    static const QString kPng;          // "image/png"

    // The offer for a clipboard's data: nothing when a password manager marks it secret; else an
    // image (as PNG), a link or a text.
    static std::optional<ClipboardContent> contentOf(const QMimeData& mime);
    // A single http, https, ftp or mailto URL (white space around it aside).
    static bool isLink(const QString& text);
    static bool isSecret(const QByteArray& hint);
    // An image entry from PNG bytes, with its size when the header tells it.
    static ClipboardContent imageContent(QByteArray png);
};

} // namespace quillet
