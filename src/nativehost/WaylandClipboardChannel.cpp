#include "nativehost/WaylandClipboardChannel.h"

#include "core/QuilletError.h"
#include "nativehost/ClipboardMime.h"
#include "nativehost/DataControlDevice.h"
#include "nativehost/DataControlOffer.h"
#include "nativehost/DataControlProtocol.h"
#include "nativehost/DataControlSource.h"
#include "nativehost/ForeignToplevelTracker.h"
#include "nativehost/WaylandConnection.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

namespace quillet {

namespace {

// The text types programs offer, best first.
const std::array<QString, 3> kTextTypes{QStringLiteral("text/plain;charset=utf-8"),
                                        QStringLiteral("UTF8_STRING"),
                                        QStringLiteral("text/plain")};
// The hint is a single word.
constexpr qint64 kHintMaxBytes = 1024;

QString imageTypeTheOfferHas(const DataControlOffer& offer) {
    if (offer.offers(ClipboardMime::kPng))
        return ClipboardMime::kPng;
    const auto isImage = [](const QString& type) {
        return type.startsWith(QLatin1String("image/"));
    };
    // Asking Qt which types it reads loads its image plugins: only when an image is offered.
    if (std::none_of(offer.mimeTypes().cbegin(), offer.mimeTypes().cend(), isImage))
        return {};
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const QString& type : offer.mimeTypes()) {
        if (isImage(type) && readable.contains(type.toLatin1()))
            return type;
    }
    return {};
}

// Browsers send HTML as UTF-8, some as UTF-16 with a byte-order mark.
QString htmlText(const QByteArray& bytes) {
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        return QString::fromUtf8(bytes);
    return decoder.decode(bytes);
}

} // namespace

std::unique_ptr<WaylandClipboardChannel> WaylandClipboardChannel::create(Absence* absence) {
    auto fail = [absence](const QString& why) {
        if (absence)
            absence->reason = why;
        return nullptr;
    };
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::open();
    if (!connection)
        return fail(QStringLiteral("no Wayland compositor answered"));
    const DataControlProtocol* protocol = nullptr;
    std::optional<WaylandConnection::Global> global;
    for (const DataControlProtocol* candidate :
         {&DataControlProtocol::ext(), &DataControlProtocol::wlr()}) {
        global = connection->global(candidate->managerName);
        if (global) {
            protocol = candidate;
            break;
        }
    }
    if (!protocol) {
        // mutter (GNOME), the one compositor with GTK's shell protocol, keeps XWayland's
        // clipboard in step with its own, whoever copied.
        if (absence)
            absence->copiesReachX11 = connection->global("gtk_shell1").has_value();
        return fail(QStringLiteral("the compositor offers neither ext-data-control-v1 nor "
                                   "wlr-data-control-unstable-v1"));
    }
    if (!connection->seat())
        return fail(QStringLiteral("the compositor has no seat"));
    const uint32_t version = std::min(global->version, protocol->version);
    wl_proxy* manager = connection->bind(*global, protocol->managerInterface, version);
    std::unique_ptr<WaylandClipboardChannel> channel(
        new WaylandClipboardChannel(std::move(connection), *protocol, manager, version));
    // The first selection and the window list arrive now: what the clipboard holds at start is
    // the baseline, not a change.
    if (!channel->m_connection->roundTrip())
        return fail(QStringLiteral("the Wayland compositor closed the connection"));
    channel->m_changeCount = 0;
    channel->m_started = true;
    return channel;
}

WaylandClipboardChannel::WaylandClipboardChannel(std::unique_ptr<WaylandConnection> connection,
                                                 const DataControlProtocol& protocol,
                                                 wl_proxy* manager, uint32_t version)
    : m_connection(std::move(connection))
    , m_protocol(protocol)
    , m_manager(manager)
    , m_version(version) {
    m_device = std::make_unique<DataControlDevice>(
        m_protocol, m_protocol.getDevice(m_manager, m_connection->seat()));
    connect(m_device.get(), &DataControlDevice::selectionChanged, this,
            &WaylandClipboardChannel::selectionChanged);
    connect(m_device.get(), &DataControlDevice::primarySelectionChanged, this, [this] {
        // What is selected when the program starts is the baseline, not a new selection.
        if (m_started)
            QMetaObject::invokeMethod(
                this, [this] { notifySelectionChanged(); }, Qt::QueuedConnection);
    });
    m_toplevels = ForeignToplevelTracker::create(*m_connection);
}

WaylandClipboardChannel::~WaylandClipboardChannel() {
    // Sources (the current one and replaced ones still serving) go while the connection is up.
    qDeleteAll(findChildren<DataControlSource*>(Qt::FindDirectChildrenOnly));
    m_toplevels.reset();
    m_device.reset();
    m_protocol.destroyManager(m_manager);
}

QString WaylandClipboardChannel::protocolName() const {
    return QString::fromLatin1(m_protocol.managerName);
}

void WaylandClipboardChannel::selectionChanged() {
    ++m_changeCount;
    // The capture starts from the event loop, not from inside the compositor's event.
    QMetaObject::invokeMethod(
        this, [this] { notifyChanged(); }, Qt::QueuedConnection);
}

QCoro::Task<std::optional<qint64>> WaylandClipboardChannel::getChangeCount() {
    if (m_connection->isBroken())
        co_return std::nullopt;
    co_return m_changeCount;
}

QCoro::Task<PipeReader::Result>
WaylandClipboardChannel::receive(std::shared_ptr<DataControlOffer> offer, QString mimeType,
                                 qint64 maxBytes, PipeTransferGroup* group) {
    auto task = offer->receive(*m_connection, std::move(mimeType), maxBytes, group);
    co_return co_await task;
}

QCoro::Task<PipeReader::Result>
WaylandClipboardChannel::receiveImage(std::shared_ptr<DataControlOffer> offer,
                                      PipeTransferGroup* group) {
    const QString type = imageTypeTheOfferHas(*offer);
    if (type.isEmpty())
        co_return PipeReader::Result{};
    auto task = receive(offer, type, limits().imageBytes, group);
    PipeReader::Result result = co_await task;
    if (!result.data || result.data->isEmpty() || type == ClipboardMime::kPng)
        co_return result;
    // Other image types are kept as PNG, as on X11.
    const QImage image = QImage::fromData(*result.data);
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        co_return PipeReader::Result{};
    result.data = std::move(png);
    co_return result;
}

QCoro::Task<std::optional<ClipboardContent>> WaylandClipboardChannel::readClipboard() {
    auto read = readOffer(m_device->selection());
    co_return co_await read;
}

QCoro::Task<std::optional<ClipboardContent>> WaylandClipboardChannel::readSelection() {
    auto read = readOffer(m_device->primarySelection());
    co_return co_await read;
}

QCoro::Task<std::optional<ClipboardContent>>
WaylandClipboardChannel::readOffer(std::shared_ptr<DataControlOffer> offer) {
    if (!offer || m_connection->isBroken())
        co_return std::nullopt;
    const ClipboardLimits limits = this->limits();
    // Only the types that decide the capture are transferred, side by side: a type that its
    // program never sends holds up the others only until the text has come.
    PipeTransferGroup group{kOtherTypesIdle, {}};
    const auto textType =
        std::find_if(kTextTypes.cbegin(), kTextTypes.cend(),
                     [&offer](const QString& type) { return offer->offers(type); });
    const bool hasText = textType != kTextTypes.cend();
    std::optional<QCoro::Task<PipeReader::Result>> hintTask, imageTask, textTask, htmlTask;
    if (offer->offers(ClipboardMime::kPasswordHint))
        hintTask.emplace(receive(offer, ClipboardMime::kPasswordHint, kHintMaxBytes, &group));
    imageTask.emplace(receiveImage(offer, &group));
    if (hasText) {
        textTask.emplace(receive(offer, *textType, limits.textBytes, &group));
        if (offer->offers(ClipboardMime::kHtml))
            htmlTask.emplace(
                receive(offer, ClipboardMime::kHtml, ClipboardMime::kMaxHtmlBytes, &group));
    }
    // A file manager's copy: its three forms, read beside the others.
    std::vector<std::pair<QString, QCoro::Task<PipeReader::Result>>> fileTasks;
    if (ClipboardMime::mayBeFiles(offer->mimeTypes())) {
        for (const QString& type :
             {ClipboardMime::kUriList, ClipboardMime::kGnomeFiles, ClipboardMime::kKdeCut}) {
            if (offer->offers(type))
                fileTasks.emplace_back(type, receive(offer, type, limits.textBytes, &group));
        }
    }
    PipeReader::Result hint, image, text, html;
    if (hintTask)
        hint = co_await *hintTask;
    const bool secret = hint.data && ClipboardMime::isSecret(*hint.data);
    if (secret)
        group.hurry(); // nothing more is read: what is under way ends soon
    if (textTask)
        text = co_await *textTask;
    group.hurry();
    image = co_await *imageTask;
    if (htmlTask)
        html = co_await *htmlTask;
    std::vector<std::pair<QString, PipeReader::Result>> fileParts;
    for (auto& [type, task] : fileTasks)
        fileParts.emplace_back(type, co_await task);
    // Every transfer has ended, whatever is kept of them.
    if (secret)
        co_return std::nullopt;
    QMimeData mime;
    if (image.tooLarge) {
        ClipboardMime::logTooLarge("image", limits.imageBytes, limits.imageBytes, true);
        co_return std::nullopt;
    }
    for (auto& [type, part] : fileParts) {
        if (part.data)
            mime.setData(type, *part.data);
    }
    if (!fileParts.empty()) {
        if (auto content = ClipboardMime::contentOf(mime, limits); content && content->files)
            co_return content;
    }
    if (image.data && !image.data->isEmpty()) {
        mime.setData(ClipboardMime::kPng, *image.data);
        co_return ClipboardMime::contentOf(mime, limits);
    }
    if (text.tooLarge) {
        ClipboardMime::logTooLarge("text", limits.textBytes, limits.textBytes, true);
        co_return std::nullopt;
    }
    if (!text.data)
        co_return std::nullopt;
    mime.setText(QString::fromUtf8(*text.data));
    // Over the size kept, the formatting is given up (and logged): the text alone is kept.
    if (html.tooLarge) {
        qInfo().noquote() << QStringLiteral("The formatting of a copied text is larger than %1 "
                                            "bytes: only the text is kept")
                                 .arg(ClipboardMime::kMaxHtmlBytes);
    } else if (html.data) {
        mime.setHtml(htmlText(*html.data));
    }
    co_return ClipboardMime::contentOf(mime, limits);
}

QCoro::Task<std::optional<QString>> WaylandClipboardChannel::frontmostAppName() {
    if (!m_toplevels)
        co_return std::nullopt;
    co_return m_toplevels->activeAppId();
}

DataControlSource* WaylandClipboardChannel::newSource(const ClipboardWriteRequest& request) {
    if (m_connection->isBroken() || m_device->isFinished()) {
        throw QuilletError(QuilletError::Kind::Service,
                           QStringLiteral("The Wayland clipboard is not available"));
    }
    std::map<QString, QByteArray> data;
    if (request.imagePath) {
        data[ClipboardMime::kPng] = ClipboardMime::readImageFile(*request.imagePath);
    } else if (request.files) {
        for (auto& [type, bytes] : ClipboardMime::fileOffers(*request.files))
            data[type] = std::move(bytes);
        if (data.empty()) {
            throw QuilletError(QuilletError::Kind::Argument,
                               QStringLiteral("The entry's files cannot be read"));
        }
        for (auto& [type, bytes] :
             ClipboardMime::textOffers(request.text.value_or(QString()), std::nullopt))
            data[type] = std::move(bytes);
    } else if (request.text) {
        for (auto& [type, bytes] : ClipboardMime::textOffers(*request.text, request.html))
            data[type] = std::move(bytes);
    } else {
        throw QuilletError(QuilletError::Kind::Argument,
                           QStringLiteral("There is nothing to put on the clipboard"));
    }
    // The previous source stays until the compositor cancels it: a transfer from it may still
    // be running.
    auto* source = new DataControlSource(m_protocol, m_protocol.createSource(m_manager),
                                         std::move(data), this);
    connect(source, &DataControlSource::cancelled, source, &QObject::deleteLater);
    return source;
}

QCoro::Task<> WaylandClipboardChannel::writeClipboard(ClipboardWriteRequest request) {
    DataControlSource* source = newSource(request);
    m_source = source;
    m_device->setSelection(source->proxy());
    const qint64 before = m_changeCount;
    QPointer<WaylandClipboardChannel> self(this);
    auto synced = m_connection->sync();
    co_await synced;
    if (!self)
        co_return;
    // The compositor reports our own selection before it answers the sync; should it not, the
    // count still moves so that the write is not taken for someone else's copy later.
    if (m_changeCount == before)
        selectionChanged();
}

bool WaylandClipboardChannel::offersSelection() const {
    return m_version >= m_protocol.firstPrimarySelectionVersion;
}

QCoro::Task<> WaylandClipboardChannel::writeSelection(ClipboardWriteRequest request) {
    if (!offersSelection())
        co_return;
    m_device->setPrimarySelection(newSource(request)->proxy());
    m_connection->flush();
}

} // namespace quillet
