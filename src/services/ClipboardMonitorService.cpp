/*
 * Watches the clipboard and, where the channel offers it, the selection, turns each new copy into
 * a `ClipboardItem` and hands it to the repository. `start` records the current change count and
 * listens for changes, with a poll timer as a fallback. Each change runs through `poll` and then
 * `pollNative`, which skips an unchanged count, asks `CaptureControl` (when one is given) whether
 * to keep the copy, builds an item and adds it unless its fingerprint equals the last one kept.
 * Selection changes are held back by a single-shot timer until the user stops selecting. Both
 * paths share `m_lastFingerprint` and `m_suppressNextChange`, so the service does not capture its
 * own writes. After each await, a QPointer stops the coroutine once the service is gone.
 */
#include "services/ClipboardMonitorService.h"

#include "core/Clock.h"
#include "core/QuilletError.h"
#include "models/ClipboardFileList.h"
#include "nativehost/ClipboardChannel.h"
#include "services/CaptureControl.h"
#include "services/ClipboardRepository.h"

#include "core/PrivateFiles.h"
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

namespace quillet {

ClipboardMonitorService::ClipboardMonitorService(ClipboardChannel& channel,
                                                 ClipboardRepository& repository,
                                                 const Clock& clock, QString imageFolder,
                                                 CaptureControl* control, UuidGenerator newId,
                                                 int pollIntervalMs, QObject* parent)
    : QObject(parent)
    , m_channel(channel)
    , m_repository(repository)
    , m_clock(clock)
    , m_imageFolder(std::move(imageFolder))
    , m_control(control)
    , m_newId(std::move(newId)) {
    // The poll timer is not started here; `start` decides whether it runs at all.
    m_timer.setInterval(pollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_selectionTimer.setSingleShot(true);
    m_selectionTimer.setInterval(kSelectionSettleMs);
    connect(&m_selectionTimer, &QTimer::timeout, this, [this] { settleSelection(); });
}

void ClipboardMonitorService::setSelectionCapture(bool capture, bool followClipboard) {
    // Selection capture needs a channel that offers a selection, and following the clipboard needs
    // selection capture.
    m_captureSelection = capture && m_channel.offersSelection();
    m_selectionFollowsClipboard = m_captureSelection && followClipboard;
    // Turning capture off drops a pending wait and forgets the last selection, so a later
    // selection is not treated as extending it.
    if (!m_captureSelection) {
        m_selectionTimer.stop();
        m_lastSelection.reset();
    }
}

void ClipboardMonitorService::selectionChanged() {
    // Every change starts the wait again: a selection being dragged changes many times.
    if (m_captureSelection && m_started)
        m_selectionTimer.start();
}

// The timer calls this and nothing awaits it, so channel and repository errors are logged here.
QCoro::Task<> ClipboardMonitorService::settleSelection() {
    QPointer<ClipboardMonitorService> self(this);
    try {
        auto held = m_channel.isSelecting();
        const bool selecting = co_await held;
        // Capture may have been turned off while the channel was being asked.
        if (!self || !m_captureSelection)
            co_return;
        if (selecting) {
            m_selectionTimer.start(); // asked again once the button or Shift may be up
            co_return;
        }
        auto capture = captureSelection();
        co_await capture;
    } catch (const std::exception& e) {
        qWarning().noquote() << "Selection capture failed:" << e.what();
    }
}

QCoro::Task<> ClipboardMonitorService::captureSelection() {
    QPointer<ClipboardMonitorService> self(this);
    if (m_control && m_control->isPaused())
        co_return;
    auto readTask = m_channel.readSelection();
    const std::optional<ClipboardContent> content = co_await readTask;
    // A running selection timer means a newer change arrived during the read. That change is
    // handled when it settles, so this reading is dropped.
    if (!self || !content || m_selectionTimer.isActive())
        co_return; // nothing, or it changed again while being read
    // From the selection only text and links are kept; images and files are ignored.
    if (content->type != QLatin1String("text") && content->type != QLatin1String("link"))
        co_return;
    auto appTask = m_channel.selectionAppName();
    const std::optional<QString> app = co_await appTask;
    if (!self)
        co_return;
    const std::optional<QString> kept = keptSourceApp(app);
    if (!kept)
        co_return;
    const QString& sourceApp = *kept;
    std::optional<ClipboardItem> item = buildItem(*content, sourceApp, true);
    // Our own write (a copy put in step) and a selection kept already come back unchanged.
    if (!item || fingerprintFor(*item) == m_lastFingerprint)
        co_return;
    // The older entry is removed before the new one is added, so a growing selection leaves one
    // entry rather than one per step.
    auto replace = replaceExtendedSelection(*item);
    co_await replace;
    if (!self)
        co_return;
    // The id and text are remembered for the next selection's extension check.
    m_lastSelection = std::pair(item->id(), item->text().value_or(QString()));
    const ClipboardWriteRequest request = writeRequestFor(*item);
    auto add = addIfNew(std::move(*item));
    co_await add;
    if (!self || !m_selectionFollowsClipboard)
        co_return;
    // The selection is mirrored into the clipboard, and the change this causes is not read back.
    m_suppressNextChange = true;
    auto write = m_channel.writeClipboard(request);
    co_await write;
}

// A selection that grows from the last one replaces its entry. For example, "quick" then "quick
// brown", or "brown" then "quick brown". Text of equal length or shorter never replaces.
QCoro::Task<> ClipboardMonitorService::replaceExtendedSelection(const ClipboardItem& item) {
    if (!m_lastSelection)
        co_return;
    const auto [lastId, lastText] = *m_lastSelection;
    const QString text = item.text().value_or(QString());
    const bool extends =
        text.size() > lastText.size() && (text.startsWith(lastText) || text.endsWith(lastText));
    const QList<ClipboardItem> items = m_repository.items();
    // Only while that entry is still the newest and not pinned anywhere.
    if (!extends || items.isEmpty() || items.front().id() != lastId || items.front().boardId())
        co_return;
    auto remove = m_repository.removeItem(lastId);
    co_await remove;
}

// A missing application name becomes "Unknown", both for the verdict and for the entry.
std::optional<QString>
ClipboardMonitorService::keptSourceApp(const std::optional<QString>& app) const {
    QString sourceApp = app.value_or(QStringLiteral("Unknown"));
    if (m_control && m_control->verdictFor(sourceApp) != CaptureControl::Verdict::Keep)
        return std::nullopt;
    return sourceApp;
}

// A link writes its URL as the text; the other optional fields pass through as they are.
ClipboardWriteRequest ClipboardMonitorService::writeRequestFor(const ClipboardItem& item) {
    ClipboardWriteRequest request;
    request.type = clipboardItemTypeName(item.type());
    request.text = item.url() ? item.url() : item.text();
    request.html = item.html();
    request.files = item.files();
    request.imagePath = item.imageUrl();
    return request;
}

QCoro::Task<> ClipboardMonitorService::start() {
    if (m_started)
        co_return;
    // `m_started` is set before the await, so a second call made during it returns at once.
    m_started = true;
    QPointer<ClipboardMonitorService> self(this);
    // The count at start is recorded, so whatever is already on the clipboard is not captured. An
    // unreadable count reads as -1.
    const qint64 count = co_await changeCount();
    if (!self)
        co_return;
    m_lastChangeCount = count;
    // A change the host reports starts its capture at once. The poll stays as the fallback for
    // hosts that may miss one, and does not run where the host reports every change: an idle
    // program then does not wake up at all.
    if (!m_channel.reportsEveryChange())
        m_timer.start();
    // The callbacks hold a QPointer, so a callback arriving after destruction does nothing.
    m_channel.setChangeListener([self] {
        if (self)
            self->poll();
    });
    m_channel.setSelectionListener([self] {
        if (self)
            self->selectionChanged();
    });
}

// A missing count and a channel error both give -1. Two readings of -1 compare equal, so nothing
// is captured while the count cannot be read.
QCoro::Task<qint64> ClipboardMonitorService::changeCount() {
    try {
        auto task = m_channel.getChangeCount();
        const std::optional<qint64> count = co_await task;
        co_return count.value_or(-1);
    } catch (const std::exception&) {
        co_return -1;
    }
}

QCoro::Task<> ClipboardMonitorService::poll() {
    // After one of the service's own writes, the next change only records the new count and reads
    // nothing. This applies to whichever change comes next.
    if (m_suppressNextChange) {
        m_suppressNextChange = false;
        QPointer<ClipboardMonitorService> self(this);
        const qint64 count = co_await changeCount();
        if (self)
            m_lastChangeCount = count;
        co_return;
    }
    try {
        co_await pollNative();
    } catch (const std::exception& e) {
        // The change is given up: its count was recorded before reading.
        qWarning().noquote() << "Clipboard capture failed:" << e.what();
    }
}

QCoro::Task<> ClipboardMonitorService::pollNative() {
    QPointer<ClipboardMonitorService> self(this);
    const qint64 count = co_await changeCount();
    if (!self || count == m_lastChangeCount)
        co_return;
    m_lastChangeCount = count;
    // While paused the clipboard is not even read.
    if (m_control && m_control->isPaused())
        co_return;

    auto readTask = m_channel.readClipboard();
    const std::optional<ClipboardContent> content = co_await readTask;
    // A content with an empty type has nothing to keep.
    if (!self || !content || content->type.isEmpty())
        co_return;
    auto appTask = m_channel.frontmostAppName();
    const std::optional<QString> app = co_await appTask;
    if (!self)
        co_return;
    const std::optional<QString> kept = keptSourceApp(app);
    if (!kept)
        co_return;
    const QString& sourceApp = *kept;
    // This comes after the application check, so a copy from an ignored application does not use
    // up "ignore the next copy".
    if (letsGo(*content))
        co_return;
    std::optional<ClipboardItem> item = buildItem(*content, sourceApp);
    // An equal fingerprint means the same content was kept last, for example a selection write
    // coming back through the clipboard.
    if (!item || fingerprintFor(*item) == m_lastFingerprint)
        co_return;
    const ClipboardWriteRequest request = writeRequestFor(*item);
    auto add = addIfNew(std::move(*item));
    co_await add;
    if (!self || !m_selectionFollowsClipboard)
        co_return;
    // Its change comes back, reads the same and is let go.
    auto write = m_channel.writeSelection(request);
    co_await write;
}

// Every new entry starts at index 0, takes its id from the generator and takes its time from the
// clock.
ClipboardItemFields ClipboardMonitorService::newFields(ClipboardItemType type,
                                                       const QString& sourceApp,
                                                       bool fromSelection) {
    ClipboardItemFields fields;
    fields.fromSelection = fromSelection;
    fields.id = m_newId();
    fields.type = type;
    fields.createdAt = m_clock.now();
    fields.sourceApp = sourceApp;
    fields.index = 0;
    return fields;
}

std::optional<ClipboardItem> ClipboardMonitorService::buildItem(const ClipboardContent& content,
                                                                const QString& sourceApp,
                                                                bool fromSelection) {
    // The image file is written while the item is built, so it exists before the repository gets
    // the entry. A failed write throws. The metadata is the size in pixels, such as "1920 x 1080",
    // or else the data size: 3000 bytes gives "3 KB".
    if (content.type == QLatin1String("image")) {
        if (!content.data)
            return std::nullopt;
        ClipboardItemFields fields = newFields(ClipboardItemType::Image, sourceApp, fromSelection);
        fields.imageUrl = writeImageFile(fields.id, *content.data);
        if (content.width && content.height) {
            fields.metadata = QStringLiteral("%1 x %2").arg(*content.width).arg(*content.height);
        } else {
            const double kb = static_cast<double>(content.data->size()) / 1024.0;
            fields.metadata = QString::number(kb, 'f', 0) + QStringLiteral(" KB");
        }
        return ClipboardItem(std::move(fields));
    }
    if (content.type == QLatin1String("files")) {
        // A file copy needs both its stored list and its text, and a list that does not parse
        // yields no item.
        if (!content.files || !content.text)
            return std::nullopt;
        const auto files = ClipboardFileList::fromStored(*content.files);
        if (!files)
            return std::nullopt;
        ClipboardItemFields fields = newFields(ClipboardItemType::Files, sourceApp, fromSelection);
        fields.text = content.text;
        fields.files = content.files;
        fields.metadata = fileCountLabel(files->uris().size());
        return ClipboardItem(std::move(fields));
    }
    const bool isLink = content.type == QLatin1String("link");
    if (!isLink && content.type != QLatin1String("text"))
        return std::nullopt;
    if (!content.text || content.text->isEmpty())
        return std::nullopt;
    const QString& text = *content.text;
    if (isLink) {
        ClipboardItemFields fields = newFields(ClipboardItemType::Link, sourceApp, fromSelection);
        fields.url = text;
        fields.text = text;
        const QUrl uri(text, QUrl::StrictMode);
        fields.metadata = uri.isValid() ? uri.host() : text;
        return ClipboardItem(std::move(fields));
    }
    ClipboardItemFields fields = newFields(ClipboardItemType::Text, sourceApp, fromSelection);
    fields.text = text;
    fields.html = content.html;
    fields.metadata = charCountLabel(text.size());
    return ClipboardItem(std::move(fields));
}

QString ClipboardMonitorService::writeImageFile(const QString& id, const QByteArray& bytes) const {
    // The folder is made before every write. The file is named by the entry's id with ".png"
    // added.
    PrivateFiles::makeFolder(m_imageFolder);
    const QString path = QDir(m_imageFolder).absoluteFilePath(id + QStringLiteral(".png"));
    QString error;
    if (!PrivateFiles::write(path, bytes, &error)) {
        throw QuilletError(QuilletError::Kind::Storage,
                           QStringLiteral("Could not write %1: %2").arg(path, error));
    }
    return path;
}

QCoro::Task<> ClipboardMonitorService::addIfNew(ClipboardItem item) {
    const QString fingerprint = fingerprintFor(item);
    // The fingerprint is set before the add is awaited, so the same content arriving meanwhile is
    // dropped. It stays set even when the add fails.
    if (m_lastFingerprint == fingerprint)
        co_return;
    m_lastFingerprint = fingerprint;
    auto task = m_repository.addFromLocalClipboard(std::move(item));
    co_await task;
}

bool ClipboardMonitorService::letsGo(const ClipboardContent& content) {
    if (!m_control || !m_control->ignoresNext())
        return false;
    // Only a copy that would become an entry uses it up.
    const bool capturable =
        content.type == QLatin1String("image") ? content.data.has_value()
        : content.type == QLatin1String("files")
            ? content.files.has_value()
            : (content.type == QLatin1String("text") || content.type == QLatin1String("link")) &&
                  content.text && !content.text->isEmpty();
    // `takeIgnoreNext` runs only for a capturable copy, so the flag survives copies that would not
    // have become entries.
    return capturable && m_control->takeIgnoreNext();
}

QCoro::Task<bool> ClipboardMonitorService::copyText(QString text, QString sourceApp) {
    QPointer<ClipboardMonitorService> self(this);
    // The clipboard is written even while capture is paused. Suppression keeps the change from
    // being read back, and the text is recorded directly instead.
    m_suppressNextChange = true;
    ClipboardWriteRequest request;
    request.type = clipboardItemTypeName(ClipboardItemType::Text);
    request.text = text;
    auto write = m_channel.writeClipboard(std::move(request));
    co_await write;
    if (!self)
        co_return false;
    ClipboardContent content;
    content.type = QStringLiteral("text");
    content.text = std::move(text);
    if (m_control && m_control->isPaused())
        co_return false;
    if (letsGo(content))
        co_return false;
    std::optional<ClipboardItem> item = buildItem(content, sourceApp);
    // False is returned when paused, when the copy is let go, or for empty text. True is returned
    // even when `addIfNew` drops a duplicate.
    if (!item)
        co_return false;
    auto add = addIfNew(std::move(*item));
    co_await add;
    co_return true;
}

QCoro::Task<> ClipboardMonitorService::pasteItem(ClipboardItem item) {
    // The item is only written, never added; suppression keeps its change from becoming a new
    // entry.
    m_suppressNextChange = true;
    auto task = m_channel.writeClipboard(writeRequestFor(item));
    co_await task;
}

QString ClipboardMonitorService::charCountLabel(qint64 count) {
    QString digits = QString::number(count);
    const qsizetype firstGroup = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
    // A comma goes every three digits from the right, never before a leading minus sign. For
    // example, 1234567 gives "1,234,567 characters", -1234 gives "-1,234", and 1 gives "1
    // character".
    for (qsizetype at = digits.size() - 3; at > firstGroup; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits + (count == 1 ? QStringLiteral(" character") : QStringLiteral(" characters"));
}

QString ClipboardMonitorService::fileCountLabel(qint64 count) {
    return count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count);
}

// Length and a 128-bit digest: the text itself (which may be very large) is not kept.
QString ClipboardMonitorService::digest(QStringView text) {
    // The raw UTF-16 code units are hashed, two bytes each. For example, "abc" gives "3:" followed
    // by 32 hex digits.
    const QByteArrayView bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return QString::number(text.size()) + QLatin1Char(':') +
           QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString ClipboardMonitorService::fingerprintFor(const ClipboardItem& item) {
    // Text with HTML includes both digests, so equal text with different HTML differs. An image is
    // fingerprinted by its file path alone, and each file is named by a new id.
    switch (item.type()) {
    case ClipboardItemType::Text:
        return QStringLiteral("text:") + digest(item.text().value_or(QString())) +
               (item.html() ? QStringLiteral(":html:") + digest(*item.html()) : QString());
    case ClipboardItemType::Link:
        return QStringLiteral("link:") + digest(item.url().value_or(QString()));
    case ClipboardItemType::Image:
        return QStringLiteral("image:") + item.imageUrl().value_or(QString());
    case ClipboardItemType::Files:
        return QStringLiteral("files:") + digest(item.files().value_or(QString()));
    }
    // Reached only for a type outside the enum, which gives an empty fingerprint.
    return {};
}

} // namespace quillet
