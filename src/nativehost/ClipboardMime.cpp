/*
 * Converts a clipboard's QMimeData into a ClipboardContent to capture, and builds mime offers for
 * entries written back. contentOf checks, in order, for a password manager's secret hint, a file
 * list, raw PNG bytes, any other image re-encoded as PNG, and finally text. Text is classed as a
 * link, or as a text with an optional HTML form. Size limits are checked per kind and logged
 * without content. textOffers and fileOffers work the other way, returning (mime type, bytes)
 * pairs for a channel to publish.
 */
#include "nativehost/ClipboardMime.h"

#include <QFile>

#include "core/QuilletError.h"

#include "models/ClipboardFileList.h"

#include <QBuffer>
#include <QDebug>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace quillet {

const QString ClipboardMime::kPasswordHint = QStringLiteral("x-kde-passwordManagerHint");
const QString ClipboardMime::kPng = QStringLiteral("image/png");
const QString ClipboardMime::kHtml = QStringLiteral("text/html");
const QString ClipboardMime::kUriList = QStringLiteral("text/uri-list");
const QString ClipboardMime::kGnomeFiles = QStringLiteral("x-special/gnome-copied-files");
const QString ClipboardMime::kKdeCut = QStringLiteral("application/x-kde-cutselection");

namespace {

std::optional<QByteArray> dataOf(const QMimeData& mime, const QString& type) {
    if (!mime.hasFormat(type))
        return std::nullopt;
    // Checking hasFormat first lets ClipboardFileList::fromOffers tell a format that was never
    // offered (nullopt) from one offered empty.
    return mime.data(type);
}

} // namespace

ClipboardContent ClipboardMime::imageContent(QByteArray png) {
    ClipboardContent content;
    content.type = QStringLiteral("image");
    // The reader reads only the header for the size; the bytes are stored unchanged. When the
    // header gives no valid size, width and height stay unset but the entry is still an image.
    QBuffer buffer(&png);
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    if (size.isValid()) {
        content.width = size.width();
        content.height = size.height();
    }
    content.data = std::move(png);
    return content;
}

bool ClipboardMime::isLink(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() ||
        std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isSpace(); })) {
        return false;
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                     scheme == QLatin1String("ftp");
    return web && !url.host().isEmpty();
}

bool ClipboardMime::isSecret(const QByteArray& hint) {
    // Trimmed, so a hint of "secret\n" still counts.
    return hint.trimmed() == "secret";
}

void ClipboardMime::logTooLarge(const char* kind, qint64 bytes, qint64 limit, bool atLeast) {
    // With atLeast set, the line reads, for example, "A copied image of more than 5000 bytes is
    // over the limit of 4000 bytes and was not kept".
    qInfo().noquote() << QStringLiteral("A copied %1 of %2%3 bytes is over the limit of %4 bytes "
                                        "and was not kept")
                             .arg(QLatin1String(kind),
                                  atLeast ? QStringLiteral("more than ") : QString())
                             .arg(bytes)
                             .arg(limit);
}

QByteArray ClipboardMime::readImageFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw QuilletError(
            QuilletError::Kind::Storage,
            QStringLiteral("The image file %1 cannot be read: %2").arg(path, file.errorString()));
    }
    return file.readAll();
}

std::optional<ClipboardContent> ClipboardMime::contentOf(const QMimeData& mime,
                                                         const ClipboardLimits& limits) {
    // The secret check comes before everything else, so a marked copy is dropped in every form it
    // offers.
    if (mime.hasFormat(kPasswordHint) && isSecret(mime.data(kPasswordHint)))
        return std::nullopt;
    // A copy that offers both a file list and an image is kept as files. When the file offers do
    // not parse, the copy falls through to image and text.
    if (mayBeFiles(mime.formats())) {
        const auto files = ClipboardFileList::fromOffers(
            dataOf(mime, kUriList), dataOf(mime, kGnomeFiles), dataOf(mime, kKdeCut));
        if (files) {
            ClipboardContent content;
            content.type = QStringLiteral("files");
            content.text = files->pathsText();
            content.files = files->toStored();
            return content;
        }
    }
    const auto image = [&limits](QByteArray png) -> std::optional<ClipboardContent> {
        // The limit applies to the PNG bytes, including bytes produced by re-encoding another
        // image format.
        if (png.size() > limits.imageBytes) {
            logTooLarge("image", png.size(), limits.imageBytes);
            return std::nullopt;
        }
        return imageContent(std::move(png));
    };
    if (mime.hasFormat(kPng)) {
        QByteArray png = mime.data(kPng);
        // An empty PNG offer falls through to the generic image check below.
        if (!png.isEmpty())
            return image(std::move(png));
    }
    if (mime.hasImage()) {
        const QImage picture = qvariant_cast<QImage>(mime.imageData());
        QByteArray png;
        QBuffer buffer(&png);
        // Each failed step (null image, buffer not opened, save failed) falls through to text
        // instead of returning nothing.
        if (!picture.isNull() && buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"))
            return image(std::move(png));
    }
    if (!mime.hasText())
        return std::nullopt;
    ClipboardContent content;
    const QString text = mime.text();
    // UTF-8 takes at most three bytes for each UTF-16 unit: most texts need no count.
    if (text.size() * 3 > limits.textBytes) {
        if (const qint64 bytes = QStringView(text).toUtf8().size(); bytes > limits.textBytes) {
            logTooLarge("text", bytes, limits.textBytes);
            return std::nullopt;
        }
    }
    if (isLink(text)) {
        content.type = QStringLiteral("link");
        // A link is stored trimmed, while a text keeps its surrounding white space exactly as
        // copied.
        content.text = text.trimmed();
    } else {
        content.type = QStringLiteral("text");
        content.text = text;
        if (mime.hasHtml()) {
            QString html = mime.html();
            const qint64 bytes = QStringView(html).toUtf8().size();
            // Oversized HTML is dropped and logged while the text is still kept; an empty HTML
            // form is dropped without a log line.
            if (bytes > kMaxHtmlBytes) {
                qInfo().noquote() << QStringLiteral(
                                         "The formatting of a copied text (%1 bytes) "
                                         "is larger than %2 bytes: only the text is kept")
                                         .arg(bytes)
                                         .arg(kMaxHtmlBytes);
            } else if (!html.isEmpty()) {
                content.html = std::move(html);
            }
        }
    }
    return content;
}

std::vector<std::pair<QString, QByteArray>>
ClipboardMime::textOffers(const QString& text, const std::optional<QString>& html) {
    std::vector<std::pair<QString, QByteArray>> offers;
    // HTML comes first in the list, and the plain text follows under each name.
    if (html)
        offers.emplace_back(kHtml, html->toUtf8());
    const QByteArray utf8 = text.toUtf8();
    // Besides the MIME names, these are the X11 selection targets that older programs request.
    for (const char* type :
         {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT", "STRING"})
        offers.emplace_back(QString::fromLatin1(type), utf8); // shared, not copied
    return offers;
}

bool ClipboardMime::mayBeFiles(const QStringList& types) {
    // The KDE cut marker alone is not enough: it only qualifies a list offered under one of these
    // two types.
    return types.contains(kUriList) || types.contains(kGnomeFiles);
}

std::vector<std::pair<QString, QByteArray>> ClipboardMime::fileOffers(const QString& stored) {
    const auto files = ClipboardFileList::fromStored(stored);
    // When `stored` is not a file list, the result is an empty vector, and the caller offers no
    // file types.
    if (!files)
        return {};
    std::vector<std::pair<QString, QByteArray>> offers;
    offers.emplace_back(kUriList, files->uriListBytes());
    offers.emplace_back(kGnomeFiles, files->gnomeBytes());
    // The KDE marker tells file managers that pasting should move the files, so it is added only
    // for a cut.
    if (files->isCut())
        offers.emplace_back(kKdeCut, ClipboardFileList::kdeCutBytes());
    return offers;
}

} // namespace quillet
