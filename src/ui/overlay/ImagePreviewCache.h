#pragma once

#include <QCache>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>

#include <memory>

namespace quillet {

class HttpTransport;

// Card-sized pictures of image entries, decoded off the UI thread and never kept at full
// resolution. Files are read from disk, "http…" addresses fetched; a bounded cache keeps the
// recently drawn ones.
class ImagePreviewCache final : public QObject {
    Q_OBJECT
public:
    explicit ImagePreviewCache(QSize target, qint64 maxBytes = 48ll << 20,
                               QObject* parent = nullptr);
    ~ImagePreviewCache() override;

    // The picture when it is ready; null while it loads or when it cannot be had. Starts
    // loading on first request.
    QImage preview(const QString& source);
    qint64 cachedBytes() const { return m_cache.totalCost(); }

    // A file's picture scaled to fit `target` (keeping its shape), decoded at that size.
    static QImage decodeScaled(const QByteArray& bytes, QSize target);
    static QImage decodeFileScaled(const QString& path, QSize target);

Q_SIGNALS:
    void ready(const QString& source);

private:
    // Decodes off the UI thread, then finishes `source` with the picture.
    void decodeInBackground(const QString& source, QFuture<QImage> decoding);
    void finish(const QString& source, const QImage& image);

    QSize m_target;
    QCache<QString, QImage> m_cache;
    QSet<QString> m_loading;
    QSet<QString> m_failed;
    // Made for the first address fetched (the network module is loaded then).
    std::unique_ptr<HttpTransport> m_network;
    bool m_closing = false;
};

} // namespace quillet
