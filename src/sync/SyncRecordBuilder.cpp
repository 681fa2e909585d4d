/*
 * Builds the record that a push of a clipboard entry sends to the sync service, and a digest that
 * tells whether the service already holds the entry as it is now. build encrypts the payload with
 * the session key, adds the public metadata with the entry's board label and colour, and takes its
 * update time from changeTimeOf. For images captured on this device, uploadImageBlob encrypts and
 * uploads the file, remembering uploaded and size-refused blobs so neither is tried again;
 * forgetUploads clears both. Another device's image instead points at the path userId/id.
 */
#include "sync/SyncRecordBuilder.h"

#include "core/Clock.h"
#include "core/QuilletError.h"
#include "models/AppSettings.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace quillet {
namespace {

// 86,400 seconds times 1,000,000.
constexpr qint64 kMicrosPerDay = 86'400'000'000LL;

} // namespace

qint64 SyncRecordBuilder::retentionCutoffMicros(const Clock& clock, qint64 days) {
    // A negative retention keeps everything: the smallest qint64 puts every time at or after the
    // cutoff. Otherwise, 30 days gives now minus 2,592,000,000,000 µs, with days capped at
    // AppSettings::kMaxRetentionDays.
    if (days < 0)
        return std::numeric_limits<qint64>::min();
    return clock.nowUtc().microsecondsSinceEpoch() -
           std::min(days, AppSettings::kMaxRetentionDays) * kMicrosPerDay;
}

SyncRecordBuilder::SyncRecordBuilder(ClipboardRepository& repository, BoardRepository& boards,
                                     const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_repository(repository)
    , m_boards(boards)
    , m_clock(clock) {
}

void SyncRecordBuilder::forgetUploads() {
    m_uploadedBlobs.clear();
    m_oversizedBlobs.clear();
}

QByteArray SyncRecordBuilder::versionOf(const ClipboardItem& item) const {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Each field goes in as its byte length, a colon and its bytes, so fields cannot run together:
    // "ab","c" hashes "2:ab1:c" while "a","bc" hashes "1:a2:bc".
    const auto add = [&hash](QStringView text) {
        const QByteArray utf8 = text.toUtf8();
        hash.addData(QByteArray::number(utf8.size()));
        hash.addData(QByteArrayView(":"));
        hash.addData(utf8);
    };
    add(clipboardItemTypeName(item.type()));
    add(QString::fromUtf8(item.createdAt().toUtc().toIsoUtf8()));
    add(QString::fromStdString(m_repository.payloadFor(item).toJsonText()));
    for (const auto& [key, value] : publicMetaFor(item)) {
        add(key);
        add(value);
    }
    // The file's size and modification time make a replaced picture a new version; a missing file
    // hashes as -1 and 0.
    if (item.type() == ClipboardItemType::Image && item.imageUrl()) {
        const QFileInfo file(*item.imageUrl());
        add(QString::number(file.exists() ? file.size() : -1));
        add(QString::number(file.exists() ? file.lastModified().toMSecsSinceEpoch() : 0));
    }
    return hash.result().toHex();
}

OrderedStringMap SyncRecordBuilder::publicMetaFor(const ClipboardItem& item) const {
    OrderedStringMap meta = item.publicMeta();
    if (!item.boardId())
        return meta;
    // An unknown board adds nothing, leaving the entry's own metadata.
    if (const auto board = m_boards.boardById(*item.boardId())) {
        meta.emplace_back(QStringLiteral("boardLabel"), board->label());
        meta.emplace_back(QStringLiteral("boardColor"), QString::number(board->color()));
    }
    return meta;
}

DateTime SyncRecordBuilder::changeTimeOf(const ClipboardItem& item) const {
    // When the entry last changed, so that the newer change wins on the service and on every
    // device, whichever reaches them first; a version older than the retention is sent as of now,
    // or the service would delete it again at once.
    const DateTime changed = item.updatedAt().value_or(item.createdAt()).toUtc();
    if (changed.microsecondsSinceEpoch() < retentionCutoffMicros(m_clock, m_retentionDays))
        return m_clock.nowUtc();
    return changed;
}

QCoro::Task<SyncRecord> SyncRecordBuilder::build(ClipboardItem item, SyncSession session) {
    SyncRecord record;
    // Captured here when the origin matches this device's id; an entry without an origin counts as
    // captured when the device has no id either, as both become empty strings.
    const bool captured =
        item.originDeviceId().value_or(QString()) == m_repository.deviceId().value_or(QString());
    if (item.type() == ClipboardItemType::Image && item.imageUrl() && captured) {
        auto upload = uploadImageBlob(item, session);
        record.blobPath = co_await upload;
    } else if (item.type() == ClipboardItemType::Image && item.imageUrl() &&
               QFile::exists(*item.imageUrl())) {
        // Another device's picture, downloaded from where its device put it: the record points
        // there again instead of sending it up a second time.
        record.blobPath = session.userId + QLatin1Char('/') + item.id();
    }
    record.ciphertext = session.key->encryptPayload(m_repository.payloadFor(item), item.id());
    record.id = item.id();
    // Whoever changed it, the entry stays the capturing device's.
    record.originDeviceId =
        item.originDeviceId().value_or(m_repository.deviceId().value_or(QString()));
    record.createdAt = item.createdAt();
    record.updatedAt = changeTimeOf(item);
    record.type = clipboardItemTypeName(item.type());
    record.publicMeta = publicMetaFor(item);
    co_return record;
}

QCoro::Task<std::optional<QString>> SyncRecordBuilder::uploadImageBlob(ClipboardItem item,
                                                                       SyncSession session) {
    const std::optional<QString>& path = item.imageUrl();
    // A path starting with "http" is not a local file, so there is nothing to upload.
    if (!path || path->startsWith(QLatin1String("http")) || !QFile::exists(*path))
        co_return std::nullopt;
    // The same file of the same entry went up already from here: the record points at it.
    const QFileInfo info(*path);
    // The key joins target, id, size and modification time with newlines, e.g.
    // "T\nabc\n2048\n1700000000000", so a changed file or another target uploads again.
    const QString doneKey = session.target + QLatin1Char('\n') + item.id() + QLatin1Char('\n') +
                            QString::number(info.size()) + QLatin1Char('\n') +
                            QString::number(info.lastModified().toMSecsSinceEpoch());
    if (const auto done = m_uploadedBlobs.constFind(doneKey); done != m_uploadedBlobs.cend())
        co_return *done;
    // Refused once for its size: the entry goes without it rather than failing every cycle.
    if (m_oversizedBlobs.contains(doneKey))
        co_return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    const QByteArray sealed = session.key->encryptBlob(file.readAll(), item.id());
    // The builder may be destroyed while the upload is awaited; its members are touched afterwards
    // only while self is still set.
    QPointer<SyncRecordBuilder> self(this);
    auto upload = session.blobs->uploadEncryptedBlob(item.id(), sealed, session.userId);
    QString blobPath;
    try {
        blobPath = co_await upload;
    } catch (const QuilletError& e) {
        // Only the too-large refusal is absorbed; any other failure reaches the caller.
        if (e.code() != QLatin1String(BlobStorageBackend::kTooLargeCode))
            throw;
        if (self) {
            qWarning("sync: the image of entry %s is larger than the project's upload limit; it "
                     "syncs without its picture",
                     qPrintable(item.id()));
            m_oversizedBlobs.insert(doneKey);
        }
        co_return std::nullopt;
    }
    if (self) {
        m_uploadedBlobs.insert(doneKey, blobPath);
        Q_EMIT blobUploaded();
    }
    co_return blobPath;
}

} // namespace quillet
