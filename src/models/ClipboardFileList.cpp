/*
 * Turns the file lists a file manager puts on the clipboard into fully encoded URIs plus a cut
 * flag, and writes them back in each offered form. fromOffers prefers the GNOME form, which
 * carries both the operation and the URIs, and falls back to text/uri-list with the KDE cut
 * marker. Both routes run every line through urisOf and uriOf, which drop comment lines, lines
 * that are not UTF-8 and anything that is not an absolute URI. toStored and fromStored carry the
 * GNOME text form, and paths and names derive display text from the kept URIs.
 */
#include "models/ClipboardFileList.h"

#include "core/Utf8Latin1.h"

#include <QUrl>

namespace quillet {
namespace {

const QString kCopy = QStringLiteral("copy");
const QString kCut = QStringLiteral("cut");

// A line of a list as a URI in its encoded form; none when it is not UTF-8 or not a URI with a
// scheme. Programs that leave spaces or other characters unencoded are read as meant.
std::optional<QString> uriOf(QByteArrayView line) {
    // Checked first so that fromUtf8 never puts replacement characters into a URI.
    if (!isValidUtf8(std::string_view(line.data(), size_t(line.size()))))
        return std::nullopt;
    const QString text = QString::fromUtf8(line).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.isRelative())
        return std::nullopt;
    // A bare "file:" names no file.
    if (url.isLocalFile() && url.path().isEmpty())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

// The URIs of the lines of `bytes` from `first` on; `#` lines are comments (RFC 2483).
QStringList urisOf(const QList<QByteArray>& lines, qsizetype first) {
    QStringList uris;
    for (qsizetype i = first; i < lines.size(); ++i) {
        // Splitting on '\n' leaves the '\r' of CRLF lines, which is dropped here.
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        if (line.startsWith('#'))
            continue;
        if (auto uri = uriOf(line))
            uris.append(std::move(*uri));
    }
    return uris;
}

} // namespace

std::optional<ClipboardFileList>
ClipboardFileList::fromOffers(const std::optional<QByteArray>& uriList,
                              const std::optional<QByteArray>& gnome,
                              const std::optional<QByteArray>& kdeCut) {
    // The GNOME form wins only when it names a known operation and yields at least one URI;
    // otherwise the uri-list is tried.
    if (gnome) {
        const QList<QByteArray> lines = gnome->split('\n');
        // Trimmed so that "cut\r" or "cut " still counts.
        const QByteArray operation = lines.value(0).trimmed();
        if (operation == "copy" || operation == "cut") {
            QStringList uris = urisOf(lines, 1);
            if (!uris.isEmpty())
                return ClipboardFileList(std::move(uris), operation == "cut");
        }
    }
    if (!uriList)
        return std::nullopt;
    QStringList uris = urisOf(uriList->split('\n'), 0);
    if (uris.isEmpty())
        return std::nullopt;
    // A single non-file URI rejects the whole list, so copied web links are left to be a text or
    // link entry.
    for (const QString& uri : std::as_const(uris)) {
        if (!uri.startsWith(QLatin1String("file:")))
            return std::nullopt;
    }
    // The KDE marker is read only on this route; the GNOME form carries its own operation.
    const bool cut = kdeCut && kdeCut->trimmed() == "1";
    return ClipboardFileList(std::move(uris), cut);
}

std::optional<ClipboardFileList> ClipboardFileList::fromStored(QStringView stored) {
    // Empty lines are skipped, so a trailing newline adds no empty URI; an operation with no URI
    // is rejected.
    QStringList lines = stored.toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() < 2 || (lines[0] != kCopy && lines[0] != kCut))
        return std::nullopt;
    // takeFirst removes the operation, leaving only URIs in `lines`.
    const bool cut = lines.takeFirst() == kCut;
    return ClipboardFileList(std::move(lines), cut);
}

QString ClipboardFileList::toStored() const {
    // No newline after the last URI; fromStored reads this form back to the same list.
    return (m_cut ? kCut : kCopy) + QLatin1Char('\n') + m_uris.join(QLatin1Char('\n'));
}

QByteArray ClipboardFileList::uriListBytes() const {
    QByteArray out;
    for (const QString& uri : m_uris)
        out += uri.toUtf8() + "\r\n";
    return out;
}

QByteArray ClipboardFileList::gnomeBytes() const {
    return toStored().toUtf8();
}

QByteArray ClipboardFileList::kdeCutBytes() {
    return QByteArrayLiteral("1");
}

QStringList ClipboardFileList::paths() const {
    QStringList out;
    out.reserve(m_uris.size());
    for (const QString& uri : m_uris) {
        // Strict parsing suits the kept URIs, which are fully encoded.
        const QUrl url(uri, QUrl::StrictMode);
        out.append(url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::PrettyDecoded));
    }
    return out;
}

QString ClipboardFileList::nameOf(const QString& uri) {
    const QUrl url(uri, QUrl::StrictMode);
    QString name = url.adjusted(QUrl::StripTrailingSlash).fileName(QUrl::FullyDecoded);
    if (name.isEmpty())
        name = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::PrettyDecoded);
    return name;
}

QStringList ClipboardFileList::names() const {
    QStringList out;
    out.reserve(m_uris.size());
    for (const QString& uri : m_uris)
        out.append(nameOf(uri));
    return out;
}

} // namespace quillet
