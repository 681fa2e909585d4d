#include "sync/SyncRecordFlow.h"

#include "core/Clock.h"
#include "core/PlainFileName.h"
#include "core/QuilletError.h"
#include "models/AppSettings.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"
#include "sync/crypto/WorkspaceCipher.h"

#include <QFile>
#include <QPointer>
#include <QTimer>

#include <QCoroSignal>

#include <nlohmann/json.hpp>

namespace quillet {
namespace {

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
    , m_builder(repository, boards, clock, this)
    , m_erasure(
          repository, clock, [this](quint64 generation) { return isCurrent(generation); }, this)
    , m_boardFlow(
          repository, boards, [this](quint64 generation) { return isCurrent(generation); }, this) {
    connect(&m_builder, &SyncRecordBuilder::blobUploaded, this,
            [this] { ++m_counters.blobUploads; });
    connect(&m_erasure, &SyncErasureFlow::changed, this, &SyncRecordFlow::changed);
    connect(&m_erasure, &SyncErasureFlow::tombstonesSent, this,
            [this](int count) { m_counters.recordsPushed += count; });
    connect(&m_boardFlow, &SyncBoardFlow::changed, this, &SyncRecordFlow::changed);
    connect(&m_boardFlow, &SyncBoardFlow::pushWanted, this, &SyncRecordFlow::schedulePush);
    m_boardFlow.setFailureHandler([this](std::exception_ptr error, quint64 generation) {
        reportFailure(std::move(error), generation);
    });
    connect(&m_boards, &BoardRepository::localChange, this, [this] {
        Q_EMIT changed();
        schedulePush();
    });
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
        m_builder.forgetUploads();
    }
    m_erasure.begin(session, newTarget);
    m_boardFlow.begin(session, newTarget);
    m_session = std::move(session);
    m_builder.setRetentionDays(retentionDays);
    const QStringList changed = m_repository.history().readSyncChanges();
    m_changedHere = QSet<QString>(changed.cbegin(), changed.cend());
    markPendingFromHistory(retentionDays);
}

void SyncRecordFlow::noteErased(const QStringList& ids) {
    if (m_erasure.noteErased(ids, m_inFlight))
        schedulePush();
}

void SyncRecordFlow::end() {
    m_session.reset();
    m_boardFlow.end();
}

bool SyncRecordFlow::isAcknowledged(const ClipboardItem& item, qint64 cutoffMicros) const {
    const auto mark = m_marks.constFind(item.id());
    return mark != m_marks.cend() && !mark->version.isEmpty() &&
           mark->pushedAtMicros >= cutoffMicros && mark->version == m_builder.versionOf(item);
}

void SyncRecordFlow::markPendingFromHistory(qint64 retentionDays) {
    const std::optional<QString>& deviceId = m_repository.deviceId();
    if (!deviceId)
        return;
    const qint64 cutoff = SyncRecordBuilder::retentionCutoffMicros(m_clock, retentionDays);
    const QList<ClipboardItem> items = m_repository.items();
    // Oldest first, so that the service receives them in the order they were made.
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        // This device's entries the service lacks, and every change made here to another's.
        if (m_changedHere.contains(it->id())) {
            enqueue(it->id());
            continue;
        }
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
    if (!m_repository.deviceId())
        return;
    if (item.originDeviceId() != m_repository.deviceId())
        m_changedHere.insert(item.id());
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
        // Until nothing is left: what changes while the erasures or boards go up goes too.
        bool ended = false;
        while (self && m_session && !ended) {
            auto entries = pushEntries();
            co_await entries;
            // Erasures after the copies: a project that cannot take them yet still syncs these.
            while (self && m_session && m_erasure.hasPending() && !ended) {
                auto erase = m_erasure.pushBatch(*m_session);
                ended = !co_await erase;
            }
            // Boards last, for the same reason.
            if (self && m_session && !ended && m_boardFlow.hasPending()) {
                auto boards = m_boardFlow.push(*m_session);
                ended = !co_await boards;
            }
            ended = ended || !self || m_queue.isEmpty();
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
    // Told from the event loop, once for however many runs end meanwhile: a waiter is resumed by
    // a queued call that it disconnects only when it runs, so two emissions before it ran would
    // resume it twice (the second time after it may have finished).
    if (!m_runEndPosted) {
        m_runEndPosted = true;
        QTimer::singleShot(0, this, [this] {
            m_runEndPosted = false;
            Q_EMIT pushRunEnded();
        });
    }
}

QCoro::Task<> SyncRecordFlow::pushEntries() {
    QPointer<SyncRecordFlow> self(this);
    while (self && m_session && !m_queue.isEmpty()) {
        const SyncSession session = *m_session;
        const qint64 cutoff = std::numeric_limits<qint64>::min();
        QList<ClipboardItem> batch;
        QStringList settled;
        while (!m_queue.isEmpty() && batch.size() < kPushBatch) {
            const QString id = m_queue.takeFirst();
            m_queued.remove(id);
            // The entry as it is now; gone or already held by the service: nothing to send.
            auto item = m_repository.itemById(id);
            if (item && !isAcknowledged(*item, cutoff))
                batch.append(std::move(*item));
            else if (item)
                settled.append(id);
        }
        forgetChanges(settled);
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
}

QCoro::Task<bool> SyncRecordFlow::pushBatch(SyncSession session, QList<ClipboardItem> batch) {
    QPointer<SyncRecordFlow> self(this);
    QList<SyncRecord> records;
    std::vector<SyncMark> marks;
    records.reserve(batch.size());
    marks.reserve(static_cast<std::size_t>(batch.size()));
    for (const ClipboardItem& item : std::as_const(batch)) {
        const QByteArray version = m_builder.versionOf(item);
        auto build = m_builder.build(item, session);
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
    QStringList settled;
    for (const SyncMark& mark : marks) {
        if (session.target == m_marksTarget)
            m_marks.insert(mark.id, mark);
        // A change made here that the service now holds (unless it changed again meanwhile).
        if (const auto now = m_repository.itemById(mark.id);
            now && m_changedHere.contains(mark.id) && m_builder.versionOf(*now) == mark.version)
            settled.append(mark.id);
    }
    forgetChanges(settled);
    auto store = m_repository.recordSyncMarks(session.target, std::move(marks));
    co_await store;
    co_return true;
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
    if (!self || !isCurrent(session.generation))
        co_return;
    // After the entries, so that those a deleted board's device unpinned are unpinned here
    // before the board's tombstone would unpin them again.
    auto boards = m_boardFlow.pull(session);
    co_await boards;
}

QCoro::Task<> SyncRecordFlow::followBoards() {
    if (!m_session)
        co_return;
    auto boards = m_boardFlow.pullUnlessHeld(*m_session);
    co_await boards;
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
    // local copy (or than what this device pushed of it) changes nothing but, perhaps, a missing
    // board.
    struct Local {
        DateTime known;
        bool hasPicture = false;
    };
    QHash<QString, Local> local;
    const QList<ClipboardItem> items = m_repository.items();
    local.reserve(items.size());
    for (const ClipboardItem& item : items) {
        DateTime known = item.updatedAt().value_or(item.createdAt());
        if (const auto mark = m_marks.constFind(item.id());
            mark != m_marks.cend() && known.microsecondsSinceEpoch() < mark->pushedAtMicros)
            known = DateTime::fromMicrosecondsSinceEpoch(mark->pushedAtMicros, true);
        local.insert(item.id(), {known, item.type() == ClipboardItemType::Image &&
                                            item.imageUrl() && QFile::exists(*item.imageUrl())});
    }
    QList<ClipboardRepository::RemoteRecord> batch;
    bool strongerKey = false;
    for (SyncRecord& record : records) {
        if (!strongerKey && !session.key->argon2idKey() && !record.ciphertext.isEmpty() &&
            WorkspaceCipher::formatOf(record.ciphertext) == 2) {
            strongerKey = true;
            Q_EMIT strongerKeyWritten(session.generation);
        }
        // Nothing erased comes back: neither a tombstone nor a live version of what was erased
        // here (an older list, or a device of an earlier version writing it again). A record of
        // this device's own comes back only as a change to an entry it still holds.
        const auto it = local.constFind(record.id);
        if (record.isErased() || m_erasure.isErased(record.id) ||
            (record.originDeviceId == *deviceId && it == local.cend()))
            continue;
        if (it != local.cend() && !it->known.isBefore(record.updatedAt)) {
            const bool namesMissingBoard = std::any_of(
                record.publicMeta.begin(), record.publicMeta.end(), [this](const auto& pair) {
                    return pair.first == QLatin1String("boardId") &&
                           !m_boards.boardById(pair.second) && !m_boards.isErased(pair.second);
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
            // An entry's picture does not change: one held here is not downloaded again.
            if (record.type == QLatin1String("image") && record.blobPath &&
                (it == local.cend() || !it->hasPicture)) {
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
    QList<SyncRecord> merged;
    for (const ClipboardRepository::RemoteRecord& remote : std::as_const(batch)) {
        if (remote.payload)
            merged.append(remote.record);
    }
    auto apply = m_repository.applyRemoteBatch(std::move(batch));
    co_await apply;
    if (!self || !isCurrent(session.generation))
        co_return;
    auto mark = markMerged(std::move(merged), session);
    co_await mark;
}

QCoro::Task<> SyncRecordFlow::markMerged(QList<SyncRecord> records, SyncSession session) {
    // The entries that took a record's version: the service holds them as they are now, so
    // neither this device's own entry changed elsewhere nor a change made here that a newer one
    // replaced is pushed.
    std::vector<SyncMark> marks;
    QStringList settled;
    for (const SyncRecord& record : std::as_const(records)) {
        const std::optional<ClipboardItem> item = m_repository.itemById(record.id);
        if (!item || !item->updatedAt() ||
            item->updatedAt()->microsecondsSinceEpoch() !=
                record.updatedAt.microsecondsSinceEpoch())
            continue;
        SyncMark mark{record.id, m_builder.versionOf(*item),
                      record.updatedAt.microsecondsSinceEpoch()};
        if (session.target == m_marksTarget)
            m_marks.insert(mark.id, mark);
        marks.push_back(std::move(mark));
        if (m_changedHere.contains(record.id))
            settled.append(record.id);
    }
    forgetChanges(settled);
    if (marks.empty())
        co_return;
    auto store = m_repository.recordSyncMarks(session.target, std::move(marks));
    co_await store;
}

void SyncRecordFlow::forgetChanges(const QStringList& ids) {
    if (ids.isEmpty())
        return;
    for (const QString& id : ids)
        m_changedHere.remove(id);
    [](QPointer<SyncRecordFlow> self, QStringList settled) -> QCoro::Task<> {
        try {
            auto forget = self->m_repository.history().forgetSyncChanges(std::move(settled));
            co_await forget;
        } catch (const QuilletError& e) {
            // Costs one more push of what the service holds.
            qWarning().noquote() << "sync: changes could not be forgotten:" << e.message();
        }
    }(QPointer<SyncRecordFlow>(this), ids);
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
    const qint64 cutoff = SyncRecordBuilder::retentionCutoffMicros(m_clock, days);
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
            if (payload.fileNames) { // a file list's names, exactly (the text has one a line)
                auto names = nlohmann::ordered_json::array();
                for (const QString& name : std::as_const(*payload.fileNames))
                    names.push_back(name.toStdString());
                clip["fileNames"] = std::move(names);
            }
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
