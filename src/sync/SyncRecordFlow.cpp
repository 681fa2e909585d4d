#include "sync/SyncRecordFlow.h"

#include "core/Clock.h"
#include "core/PlainFileName.h"
#include "core/QuilletError.h"
#include "models/AppSettings.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <QCoroSignal>

#include <nlohmann/json.hpp>

namespace quillet {
namespace {

constexpr qint64 kMicrosPerDay = 86'400'000'000LL;

// The oldest push time a record may have and still be on the service, by the retention.
qint64 retentionCutoffMicros(const Clock& clock, qint64 days) {
    if (days < 0)
        return std::numeric_limits<qint64>::min();
    return clock.nowUtc().microsecondsSinceEpoch() -
           std::min(days, AppSettings::kMaxRetentionDays) * kMicrosPerDay;
}

QuilletError stateError(const char* message) {
    return QuilletError(QuilletError::Kind::State, QString::fromUtf8(message));
}

} // namespace

SyncRecordFlow::SyncRecordFlow(ClipboardRepository& repository, BoardRepository& boards,
                               const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_repository(repository)
    , m_boards(boards)
    , m_clock(clock)
    , m_erasure(
          repository, clock, [this](quint64 generation) { return isCurrent(generation); }, this) {
    connect(&m_erasure, &SyncErasureFlow::changed, this, &SyncRecordFlow::changed);
    connect(&m_erasure, &SyncErasureFlow::tombstonesSent, this,
            [this](int count) { m_counters.recordsPushed += count; });
}

void SyncRecordFlow::reportFailure(std::exception_ptr error, quint64 generation) {
    if (m_onFailure)
        m_onFailure(std::move(error), generation);
}

void SyncRecordFlow::begin(SyncSession session, qint64 retentionDays) {
    const bool newTarget = session.target != m_marksTarget;
    if (newTarget) {
        m_marksTarget = session.target;
        m_marks = m_repository.syncMarks(session.target);
        m_uploadedBlobs.clear();
        m_oversizedBlobs.clear();
    }
    m_erasure.begin(session, newTarget);
    m_session = std::move(session);
    markPendingFromHistory(retentionDays);
}

void SyncRecordFlow::noteErased(const QStringList& ids) {
    if (m_erasure.noteErased(ids, m_inFlight))
        schedulePush();
}

void SyncRecordFlow::end() {
    m_session.reset();
}

bool SyncRecordFlow::isAcknowledged(const ClipboardItem& item, qint64 cutoffMicros) const {
    const auto mark = m_marks.constFind(item.id());
    return mark != m_marks.cend() && !mark->version.isEmpty() &&
           mark->pushedAtMicros >= cutoffMicros && mark->version == versionOf(item);
}

void SyncRecordFlow::markPendingFromHistory(qint64 retentionDays) {
    const std::optional<QString>& deviceId = m_repository.deviceId();
    if (!deviceId)
        return;
    const qint64 cutoff = retentionCutoffMicros(m_clock, retentionDays);
    const QList<ClipboardItem> items = m_repository.items();
    // Oldest first, so that the service receives them in the order they were made.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        if (it->originDeviceId() != deviceId || isAcknowledged(*it, cutoff))
            continue;
        // A mark older than the retention is of a record the service has deleted by now.
        if (const auto mark = m_marks.find(it->id()); mark != m_marks.end())
            mark->version.clear();
        enqueue(it->id());
    }
    Q_EMIT changed();
}

void SyncRecordFlow::enqueue(const QString& id) {
    if (m_queued.contains(id))
        return;
    m_queued.insert(id);
    m_queue.append(id);
}

void SyncRecordFlow::noteLocalChange(const ClipboardItem& item) {
    if (!m_repository.deviceId() || item.originDeviceId() != m_repository.deviceId())
        return;
    enqueue(item.id());
    Q_EMIT changed();
    schedulePush();
}

void SyncRecordFlow::schedulePush() {
    if (!m_session || m_pushSoon)
        return;
    // Changes made together go up together.
    m_pushSoon = true;
    QTimer::singleShot(0, this, [this] {
        m_pushSoon = false;
        if (!m_session)
            return;
        [](QPointer<SyncRecordFlow> self, quint64 generation) -> QCoro::Task<> {
            std::exception_ptr failure;
            try {
                auto push = self->pushPending();
                co_await push;
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure && self)
                self->reportFailure(failure, generation);
        }(QPointer<SyncRecordFlow>(this), m_session->generation);
    });
}

QCoro::Task<> SyncRecordFlow::pushPending() {
    QPointer<SyncRecordFlow> self(this);
    // The running run takes what was queued before it ends; its own outcome is read, never a
    // later run's.
    std::shared_ptr<PushRun> run = m_pushRun;
    if (!run) {
        // One run at a time, so that the pushes of one entry reach the service in order.
        run = std::make_shared<PushRun>();
        m_pushRun = run;
        runPushes(run);
    }
    while (!run->done) {
        co_await qCoro(this, &SyncRecordFlow::pushRunEnded);
        if (!self)
            co_return;
    }
    if (run->error)
        std::rethrow_exception(run->error);
}

QCoro::Task<> SyncRecordFlow::runPushes(std::shared_ptr<PushRun> run) {
    QPointer<SyncRecordFlow> self(this);
    try {
        if (!m_boards.isLoaded()) {
            auto load = m_boards.initialize();
            co_await load;
        }
        while (self && m_session && !m_queue.isEmpty()) {
            const SyncSession session = *m_session;
            const qint64 cutoff = std::numeric_limits<qint64>::min();
            QList<ClipboardItem> batch;
            while (!m_queue.isEmpty() && batch.size() < kPushBatch) {
                const QString id = m_queue.takeFirst();
                m_queued.remove(id);
                // The entry as it is now; gone or already held by the service: nothing to send.
                if (auto item = m_repository.itemById(id); item && !isAcknowledged(*item, cutoff))
                    batch.append(std::move(*item));
            }
            if (batch.isEmpty())
                continue;
            // Back to the front, ahead of later changes, when the batch did not go up.
            const auto requeue = [this, &batch] {
                for (auto it = batch.crbegin(); it != batch.crend(); ++it) {
                    if (!m_queued.contains(it->id())) {
                        m_queued.insert(it->id());
                        m_queue.prepend(it->id());
                    }
                }
            };
            bool sent = false;
            try {
                auto push = pushBatch(session, batch);
                sent = co_await push;
            } catch (...) {
                if (self)
                    requeue();
                throw;
            }
            // A batch built for a session that ended meanwhile goes with the next one.
            if (self && !sent)
                requeue();
        }
        // Erasures after the copies: a project that cannot take them yet still syncs these.
        while (self && m_session && m_erasure.hasPending()) {
            auto erase = m_erasure.pushBatch(*m_session);
            if (!co_await erase)
                break;
        }
    } catch (...) {
        run->error = std::current_exception();
    }
    run->done = true;
    if (!self)
        co_return;
    if (m_pushRun == run)
        m_pushRun.reset();
    Q_EMIT changed();
    Q_EMIT pushRunEnded();
}

QCoro::Task<bool> SyncRecordFlow::pushBatch(SyncSession session, QList<ClipboardItem> batch) {
    QPointer<SyncRecordFlow> self(this);
    QList<SyncRecord> records;
    std::vector<SyncMark> marks;
    records.reserve(batch.size());
    marks.reserve(static_cast<std::size_t>(batch.size()));
    for (const ClipboardItem& item : std::as_const(batch)) {
        const QByteArray version = versionOf(item);
        auto build = buildRecord(item, session);
        SyncRecord record = co_await build;
        if (!self || !isCurrent(session.generation))
            co_return false;
        marks.push_back({item.id(), version, record.updatedAt.microsecondsSinceEpoch()});
        records.append(std::move(record));
    }
    for (const ClipboardItem& item : std::as_const(batch))
        m_inFlight.insert(item.id(), item);
    const auto landed = [this, &batch] {
        for (const ClipboardItem& item : std::as_const(batch))
            m_inFlight.remove(item.id());
    };
    auto upsert = session.backend->upsertClips(session.userId, records);
    try {
        co_await upsert;
    } catch (...) {
        if (self)
            landed();
        throw;
    }
    if (!self)
        co_return true;
    landed();
    m_counters.recordsPushed += static_cast<int>(records.size());
    for (const SyncMark& mark : marks) {
        if (session.target == m_marksTarget)
            m_marks.insert(mark.id, mark);
    }
    auto store = m_repository.recordSyncMarks(session.target, std::move(marks));
    co_await store;
    co_return true;
}

QByteArray SyncRecordFlow::versionOf(const ClipboardItem& item) const {
    QCryptographicHash hash(QCryptographicHash::Sha256);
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
    if (item.type() == ClipboardItemType::Image && item.imageUrl()) {
        const QFileInfo file(*item.imageUrl());
        add(QString::number(file.exists() ? file.size() : -1));
        add(QString::number(file.exists() ? file.lastModified().toMSecsSinceEpoch() : 0));
    }
    return hash.result().toHex();
}

OrderedStringMap SyncRecordFlow::publicMetaFor(const ClipboardItem& item) const {
    OrderedStringMap meta = item.publicMeta();
    if (!item.boardId())
        return meta;
    if (const auto board = m_boards.boardById(*item.boardId())) {
        meta.emplace_back(QStringLiteral("boardLabel"), board->label());
        meta.emplace_back(QStringLiteral("boardColor"), QString::number(board->color()));
    }
    return meta;
}

QCoro::Task<SyncRecord> SyncRecordFlow::buildRecord(ClipboardItem item, SyncSession session) {
    SyncRecord record;
    if (item.type() == ClipboardItemType::Image && item.imageUrl()) {
        auto upload = uploadImageBlob(item, session);
        record.blobPath = co_await upload;
    }
    record.ciphertext = session.key->encryptPayload(m_repository.payloadFor(item), item.id());
    record.id = item.id();
    record.originDeviceId = m_repository.deviceId().value_or(QString());
    record.createdAt = item.createdAt();
    record.updatedAt = m_clock.nowUtc();
    record.type = clipboardItemTypeName(item.type());
    record.publicMeta = publicMetaFor(item);
    co_return record;
}

QCoro::Task<std::optional<QString>> SyncRecordFlow::uploadImageBlob(ClipboardItem item,
                                                                    SyncSession session) {
    const std::optional<QString>& path = item.imageUrl();
    if (!path || path->startsWith(QLatin1String("http")) || !QFile::exists(*path))
        co_return std::nullopt;
    // The same file of the same entry went up already from here: the record points at it.
    const QFileInfo info(*path);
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
    QPointer<SyncRecordFlow> self(this);
    auto upload = session.blobs->uploadEncryptedBlob(item.id(), sealed, session.userId);
    QString blobPath;
    try {
        blobPath = co_await upload;
    } catch (const QuilletError& e) {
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
        ++m_counters.blobUploads;
    }
    co_return blobPath;
}

QCoro::Task<> SyncRecordFlow::pull() {
    if (!m_session)
        co_return;
    const SyncSession session = *m_session;
    QPointer<SyncRecordFlow> self(this);
    const DateTime readAt = m_clock.nowUtc();
    auto fetch = session.backend->fetchAllClips(session.userId);
    QList<SyncRecord> records = co_await fetch;
    if (!self || !isCurrent(session.generation))
        co_return;
    auto merge = mergeRemoteRecords(std::move(records), session, readAt);
    co_await merge;
}

void SyncRecordFlow::deliver(QList<SyncRecord> records) {
    if (m_handlingRemote) {
        // Each delivery is the whole list: the newest one waiting replaces an older one.
        m_pendingRemote = std::move(records);
        return;
    }
    handleDeliveries(std::move(records));
}

QCoro::Task<> SyncRecordFlow::handleDeliveries(QList<SyncRecord> records) {
    QPointer<SyncRecordFlow> self(this);
    m_handlingRemote = true;
    std::optional<QList<SyncRecord>> next = std::move(records);
    while (next && m_session) {
        const SyncSession session = *m_session;
        std::exception_ptr failure;
        try {
            auto merge = mergeRemoteRecords(std::move(*next), session, m_clock.nowUtc());
            co_await merge;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        // A failed merge does not stop later deliveries: they carry the whole list again.
        if (failure)
            reportFailure(failure, session.generation);
        next = std::exchange(m_pendingRemote, std::nullopt);
    }
    m_pendingRemote.reset();
    m_handlingRemote = false;
}

bool SyncRecordFlow::isUsable(const SyncRecord& record) const {
    // A record comes from outside: its id becomes a file name and its sizes are bounded.
    return isPlainFileName(record.id) && record.id.size() <= kMaxRecordIdChars &&
           record.type.size() <= kMaxRecordTypeChars &&
           record.ciphertext.size() <= kMaxCiphertextChars;
}

QCoro::Task<> SyncRecordFlow::mergeRemoteRecords(QList<SyncRecord> records, SyncSession session,
                                                 DateTime readAt) {
    const std::optional<QString> deviceId = m_repository.deviceId();
    if (!deviceId)
        co_return;
    QPointer<SyncRecordFlow> self(this);
    auto erased = m_erasure.removeErasedElsewhere(records, session, readAt, m_marks);
    if (!co_await erased || !self)
        co_return;
    // What the merge would keep is known before any decryption: a record not newer than the
    // local copy changes nothing but, perhaps, a missing board.
    QHash<QString, DateTime> local;
    const QList<ClipboardItem> items = m_repository.items();
    local.reserve(items.size());
    for (const ClipboardItem& item : items)
        local.insert(item.id(), item.updatedAt().value_or(item.createdAt()));
    QList<ClipboardRepository::RemoteRecord> batch;
    for (SyncRecord& record : records) {
        // Nothing erased comes back: neither a tombstone nor a live version of what was erased
        // here (an older list, or a device of an earlier version writing it again).
        if (record.originDeviceId == *deviceId || record.isErased() ||
            m_erasure.isErased(record.id))
            continue;
        if (const auto it = local.constFind(record.id);
            it != local.cend() && !it->isBefore(record.updatedAt)) {
            const bool namesMissingBoard = std::any_of(
                record.publicMeta.begin(), record.publicMeta.end(), [this](const auto& pair) {
                    return pair.first == QLatin1String("boardId") &&
                           !m_boards.boardById(pair.second);
                });
            if (namesMissingBoard) {
                record.ciphertext.clear();
                batch.append({std::move(record), std::nullopt, std::nullopt});
            }
            continue;
        }
        if (!isUsable(record))
            continue;
        ClipboardRepository::RemoteRecord remote;
        try {
            remote.payload = session.key->decryptPayload(record.ciphertext, record.id);
            ++m_counters.recordsDecrypted;
            if (record.type == QLatin1String("image") && record.blobPath) {
                auto download = downloadImage(record, session);
                remote.image = co_await download;
            }
        } catch (const std::exception&) {
            // Undecryptable, damaged or unusable: skipped, tried again at the next delivery.
            remote.payload.reset();
        }
        // The key and the session must still be the ones the merge started with: records
        // decrypted under a key that was changed meanwhile are not put back.
        if (!self || !isCurrent(session.generation) || m_session->key != session.key)
            co_return;
        if (!remote.payload)
            continue;
        record.ciphertext.clear();
        remote.record = std::move(record);
        batch.append(std::move(remote));
    }
    if (batch.isEmpty())
        co_return;
    auto apply = m_repository.applyRemoteBatch(std::move(batch));
    co_await apply;
}

QCoro::Task<std::optional<QByteArray>> SyncRecordFlow::downloadImage(SyncRecord record,
                                                                     SyncSession session) {
    if (!record.blobPath || !session.blobs)
        co_return std::nullopt;
    auto download = session.blobs->downloadEncryptedBlob(*record.blobPath);
    const QByteArray sealed = co_await download;
    co_return session.key->decryptBlob(sealed, record.id);
}

QCoro::Task<> SyncRecordFlow::applyRemoteRetention(qint64 days) {
    if (!m_session)
        co_return;
    const SyncSession session = *m_session;
    QPointer<SyncRecordFlow> self(this);
    auto prune = m_erasure.prune(session);
    co_await prune;
    if (days < 0 || !self || !isCurrent(session.generation))
        co_return;
    const qint64 cutoff = retentionCutoffMicros(m_clock, days);
    auto remove = session.backend->deleteExpired(
        session.userId, DateTime::fromMicrosecondsSinceEpoch(cutoff, true));
    co_await remove;
}

QCoro::Task<SyncDataExport>
SyncRecordFlow::exportData(SyncSession session,
                           std::function<void(qsizetype done, qsizetype total)> progress) {
    QPointer<SyncRecordFlow> self(this);
    auto fetch = session.backend->fetchAllClips(session.userId);
    const QList<SyncRecord> records = co_await fetch;
    SyncDataExport data;
    qsizetype done = 0;
    for (const SyncRecord& record : std::as_const(records)) {
        if (progress)
            progress(done++, records.size());
        if (record.isErased())
            continue; // erased: nothing to download
        try {
            const SyncClipPayload payload =
                session.key->decryptPayload(record.ciphertext, record.id);
            const ClipboardItem item = m_repository.itemFromPayload(payload, record);
            std::optional<QByteArray> image;
            if (record.type == QLatin1String("image") && record.blobPath) {
                if (!isPlainFileName(record.id))
                    throw stateError("unusable record id");
                auto download = downloadImage(record, session);
                image = co_await download;
                if (!self)
                    throw stateError("Sync was closed");
            }
            nlohmann::ordered_json clip = item.toJson();
            clip.erase("imageUrl");
            clip["updatedAt"] = record.updatedAt.toUtc().toIsoUtf8();
            clip["originDeviceId"] = record.originDeviceId.toStdString();
            if (image) {
                clip["imageFile"] = "images/" + record.id.toStdString() + ".png";
                data.images.emplace_back(record.id, std::move(*image));
            }
            data.clips.push_back(std::move(clip));
        } catch (const std::exception&) {
            data.failedClipIds.append(record.id);
        }
    }
    if (progress)
        progress(done, records.size());
    data.exportedAt = m_clock.nowUtc();
    co_return data;
}

} // namespace quillet
