#pragma once

#include "nativehost/ClipboardChannel.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QMimeData;

namespace quillet {

// How the Linux hosts turn what the clipboard offers into something to capture.
class ClipboardMime final {
public:
    static const QString kPasswordHint; // "x-kde-passwordManagerHint"
    static const QString kPng;          // "image/png"
    static const QString kHtml;         // "text/html"
    static const QString kUriList;      // "text/uri-list"
    static const QString kGnomeFiles;   // "x-special/gnome-copied-files"
    static const QString kKdeCut;       // "application/x-kde-cutselection"
    // The formatted form of a text is kept up to this size (UTF-8); a larger one is dropped and
    // the text kept alone.
    static constexpr qint64 kMaxHtmlBytes = 10 * 1024 * 1024;

    // The offer for a clipboard's data: nothing when a password manager marks it secret or the
    // copy is over its kind's limit (logged); else an image (as PNG), a link or a text, a text
    // with its HTML form when one is offered. Files a file manager copied (or cut) come before an
    // image, as the copy is of the files.
    static std::optional<ClipboardContent> contentOf(const QMimeData& mime,
                                                     const ClipboardLimits& limits = {});
    // The one line a copy over its limit leaves in the log: its kind ("text", "image") and
    // size, never its content. `atLeast`: the transfer was stopped at `bytes`.
    // The bytes of an entry's picture, to offer back; throws when the file cannot be read.
    static QByteArray readImageFile(const QString& path);
    static void logTooLarge(const char* kind, qint64 bytes, qint64 limit, bool atLeast = false);
    // A single http, https, ftp or mailto URL (white space around it aside).
    static bool isLink(const QString& text);
    static bool isSecret(const QByteArray& hint);
    // An image entry from PNG bytes, with its size when the header tells it.
    static ClipboardContent imageContent(QByteArray png);
    // What to offer for a text put back: its HTML form when given, and the plain text under the
    // names programs ask for.
    static std::vector<std::pair<QString, QByteArray>>
    textOffers(const QString& text, const std::optional<QString>& html);
    // What to offer for files put back (`stored` in ClipboardFileList's stored form): the three
    // forms file managers read (the KDE one only when cut); the channels offer the paths beside
    // them as text, for a terminal or an editor. Nothing when `stored` is not a file list.
    static std::vector<std::pair<QString, QByteArray>> fileOffers(const QString& stored);
    // Whether an offer of these types may be files.
    static bool mayBeFiles(const QStringList& types);
};

} // namespace quillet
