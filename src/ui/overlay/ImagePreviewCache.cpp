/*
 * Makes card-sized pictures, either by decoding a file on the thread pool or by fetching an http
 * address and decoding the answer there. Every path runs through preview, then decodeInBackground,
 * then finish. Results go into a QCache keyed by source and costed in bytes. m_loading stops a
 * second start for the same source, and m_failed stops retries. ready is emitted after each
 * finish, whether it succeeded or failed.
 */
#include "ui/overlay/ImagePreviewCache.h"

#include "core/QuilletError.h"
#include "nativehost/NetworkModule.h"

#include <QBuffer>
#include <QFile>
#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

namespace quillet {

namespace {

QImage decode(QImageReader& reader, QSize target) {
    const QSize size = reader.size();
    if (size.isValid()) {
        // Expanding covers the target. For example, 4000x3000 with a 200x100 target gives 200x150,
        // and the reader then decodes at that smaller size. Upscaling is never asked for.
        const QSize scaled = size.scaled(target, Qt::KeepAspectRatioByExpanding);
        if (scaled.width() < size.width())
            reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // A reader that ignores the scaled size can still return a large image, so anything over twice
    // the target on either side is scaled down here.
    if (image.width() > target.width() * 2 || image.height() > target.height() * 2) {
        image = image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

ImagePreviewCache::ImagePreviewCache(QSize target, qint64 maxBytes, QObject* parent)
    : QObject(parent)
    , m_target(target)
    , m_cache(maxBytes) {
}

ImagePreviewCache::~ImagePreviewCache() {
    // The flag must be set before the transport is reset, because aborted fetches call back during
    // that reset.
    m_closing = true; // fetches aborted now call back into nothing
    m_network.reset();
}

QImage ImagePreviewCache::decodeScaled(const QByteArray& bytes, QSize target) {
    // QBuffer needs a mutable array, hence the copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QImageReader reader(&buffer);
    return decode(reader, target);
}

QImage ImagePreviewCache::decodeFileScaled(const QString& path, QSize target) {
    QImageReader reader(path);
    return decode(reader, target);
}

QImage ImagePreviewCache::preview(const QString& source) {
    if (const QImage* cached = m_cache.object(source))
        return *cached;
    // A source that is loading or has failed returns null without starting again; a failure is
    // remembered for the cache's lifetime.
    if (m_loading.contains(source) || m_failed.contains(source))
        return {};
    m_loading.insert(source);
    const QSize target = m_target;
    // Both http and https addresses match here; any other source is read as a file path.
    if (source.startsWith(QLatin1String("http"))) {
        try {
            if (!m_network)
                m_network = NetworkModule::makeHttp();
        } catch (const QuilletError&) {
            // Answered later, as a fetch would be, not from within the drawing that asked.
            QMetaObject::invokeMethod(
                this, [this, source] { finish(source, QImage()); }, Qt::QueuedConnection);
            return {};
        }
        HttpCall call;
        call.url = QUrl(source);
        m_network->start(std::move(call), [this, source, target](const HttpAnswer& answer) {
            if (m_closing)
                return;
            // A non-2xx answer yields empty bytes, which decode to a null image and so mark the
            // source failed.
            const bool fetched = answer.status >= 200 && answer.status < 300;
            const QByteArray bytes = fetched ? answer.body : QByteArray();
            decodeInBackground(source,
                               QtConcurrent::run(&ImagePreviewCache::decodeScaled, bytes, target));
        });
        return {};
    }
    decodeInBackground(source,
                       QtConcurrent::run(&ImagePreviewCache::decodeFileScaled, source, target));
    return {};
}

void ImagePreviewCache::decodeInBackground(const QString& source, QFuture<QImage> decoding) {
    auto* watcher = new QFutureWatcher<QImage>(this);
    // The watcher is parented to the cache and deleted after it delivers its one result.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, source] {
        finish(source, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(std::move(decoding));
}

void ImagePreviewCache::finish(const QString& source, const QImage& image) {
    m_loading.remove(source);
    if (image.isNull()) {
        m_failed.insert(source);
    } else {
        // Cost is the image's byte size, so maxBytes bounds the total. QCache owns the new QImage
        // and may evict older ones.
        m_cache.insert(source, new QImage(image), image.sizeInBytes());
    }
    Q_EMIT ready(source);
}

} // namespace quillet
