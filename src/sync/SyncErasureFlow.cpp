/*
 * Keeps the erasures of entries removed on this device, sends them to the service as tombstones,
 * and removes here the entries that other devices erased. Pending erasures live in m_erasures
 * (filled from the history database and from entries being pushed when they were removed).
 * m_erased remembers every erased id for the whole process, so live records of those ids are never
 * merged back. begin must run before a session's work, since it loads the last full-view time that
 * missedErasures compares with the service's erasure horizon. Each step that waits on the service
 * checks, after the wait, that the object still exists and that m_isCurrent accepts the session's
 * generation.
 */
#include "sync/SyncErasureFlow.h"

#include "core/Clock.h"
#include "core/PlainFileName.h"
#include "core/QuilletError.h"
#include "services/ClipboardRepository.h"

#include <QDebug>
#include <QPointer>

namespace quillet {
namespace {

// 86,400 s × 1,000,000; with kTombstoneDays = 30 the prune cutoff lies 2,592,000,000,000 µs before
// now.
constexpr qint64 kMicrosPerDay = 86'400'000'000LL;

} // namespace

SyncErasureFlow::SyncErasureFlow(ClipboardRepository& repository, const Clock& clock,
                                 std::function<bool(quint64 generation)> isCurrent, QObject* parent)
    : QObject(parent)
    , m_repository(repository)
    , m_clock(clock)
    , m_isCurrent(std::move(isCurrent)) {
}

// The full-view time is read only for a new target; the same target keeps the value in memory,
// which missedErasures may have moved forward.
void SyncErasureFlow::begin(const SyncSession& session, bool newTarget) {
    if (newTarget)
        m_inStepAt = m_repository.history().readSyncInStep(session.target);
    reload();
}

// Each stored erasure replaces any in-memory one with the same id; m_erased only ever grows here.
void SyncErasureFlow::reload() {
    // What is being sent stays as it is; what the database keeps comes in.
    for (SyncErasure& erasure : m_repository.history().readSyncErasures()) {
        m_erased.insert(erasure.id);
        m_erasures.insert(erasure.id, std::move(erasure));
    }
}

bool SyncErasureFlow::noteErased(const QStringList& ids,
                                 const QHash<QString, ClipboardItem>& inFlight) {
    // Local-only removals are not added to m_erased, and their stored erasures are dropped in a
    // detached coroutine whose failure is only logged.
    if (m_erasesLocally) {
        [](QPointer<SyncErasureFlow> self, QStringList local) -> QCoro::Task<> {
            try {
                auto forget = self->m_repository.history().forgetSyncErasures(local);
                co_await forget;
            } catch (const QuilletError& e) {
                qWarning().noquote() << "sync: erasures could not be forgotten:" << e.message();
            }
        }(QPointer<SyncErasureFlow>(this), ids);
        return false;
    }
    // An entry being pushed now may reach the service after it was removed here: the flow keeps
    // its erasure, as the history kept those of entries the service had.
    std::vector<SyncErasure> sending;
    // Every id is marked erased, but only entries being pushed just then get a new erasure here,
    // stamped with the current time; the others rely on the history having stored theirs.
    for (const QString& id : ids) {
        m_erased.insert(id);
        if (const auto item = inFlight.constFind(id); item != inFlight.cend()) {
            sending.push_back({id, clipboardItemTypeName(item->type()),
                               item->originDeviceId().value_or(QString()),
                               item->createdAt().toUtc(), m_clock.nowUtc(), false});
        }
    }
    // The reload comes first so that the in-flight erasures built above overwrite any stored copy
    // with the same id.
    reload();
    for (const SyncErasure& erasure : sending)
        m_erasures.insert(erasure.id, erasure);
    // Storing them runs in the background; if it fails, the erasure stays only in memory for this
    // process.
    if (!sending.empty()) {
        [](QPointer<SyncErasureFlow> self, std::vector<SyncErasure> keep) -> QCoro::Task<> {
            try {
                auto add = self->m_repository.history().addSyncErasures(std::move(keep));
                co_await add;
            } catch (const QuilletError& e) {
                qWarning().noquote() << "sync: an erasure could not be kept:" << e.message();
            }
        }(QPointer<SyncErasureFlow>(this), std::move(sending));
    }
    Q_EMIT changed();
    return true;
}

QCoro::Task<bool> SyncErasureFlow::pushBatch(SyncSession session) {
    QPointer<SyncErasureFlow> self(this);
    QList<SyncRecord> tombstones;
    QStringList blobs;
    QStringList ids;
    // At most kBatch erasures per call, in hash order: 1,200 pending take three calls of 500, 500
    // and 200.
    for (const SyncErasure& erasure : std::as_const(m_erasures)) {
        if (tombstones.size() >= kBatch)
            break;
        SyncRecord tombstone;
        tombstone.id = erasure.id;
        tombstone.originDeviceId = erasure.originDeviceId;
        tombstone.createdAt = erasure.createdAt;
        tombstone.updatedAt = m_clock.nowUtc();
        tombstone.type = erasure.type;
        tombstone.erasedAt = erasure.erasedAt.toUtc();
        // Only image entries whose id is a plain file name give a blob path, "userId/id".
        if (erasure.type == clipboardItemTypeName(ClipboardItemType::Image) &&
            isPlainFileName(erasure.id))
            blobs.append(session.userId + QLatin1Char('/') + erasure.id);
        ids.append(erasure.id);
        tombstones.append(std::move(tombstone));
    }
    // The picture first: once the tombstone is there, nothing names the blob any more.
    if (!blobs.isEmpty() && session.blobs) {
        auto remove = session.blobs->removeBlobs(blobs);
        co_await remove;
        if (!self || !m_isCurrent(session.generation))
            co_return false;
    }
    auto erase = session.backend->eraseClips(session.userId, tombstones);
    co_await erase;
    // Only the object's survival is checked here: the service holds the tombstones, so they leave
    // the pending set even when the generation has ended.
    if (!self)
        co_return false;
    for (const QString& id : std::as_const(ids))
        m_erasures.remove(id);
    Q_EMIT tombstonesSent(static_cast<int>(tombstones.size()));
    auto forget = m_repository.history().forgetSyncErasures(ids);
    co_await forget;
    co_return self&& m_isCurrent(session.generation);
}

QCoro::Task<bool> SyncErasureFlow::missedErasures(SyncSession session, DateTime readAt) {
    const qint64 at = readAt.microsecondsSinceEpoch();
    const std::optional<qint64> before = m_inStepAt;
    // A full view written 20 minutes ago returns false at once, without asking the service or
    // writing again.
    if (before && at - *before < kInStepWriteMicros)
        co_return false; // in step a moment ago: nothing pruned since can have been unseen
    QPointer<SyncErasureFlow> self(this);
    bool missed = false;
    if (before) {
        auto ask = session.backend->erasureHorizon(session.userId);
        const std::optional<DateTime> horizon = co_await ask;
        if (!self || !m_isCurrent(session.generation))
            co_return false;
        // Missed when the horizon passed the last full view minus a day: view at day 10, horizon
        // at day 9.5 gives true, horizon at day 8 gives false. With no earlier view there is
        // nothing to compare, and the result is false.
        missed = horizon && horizon->microsecondsSinceEpoch() > *before - kHorizonMarginMicros;
    }
    m_inStepAt = at;
    auto write = m_repository.history().writeSyncInStep(session.target, at);
    co_await write;
    co_return missed;
}

QCoro::Task<bool> SyncErasureFlow::removeErasedElsewhere(const QList<SyncRecord>& records,
                                                         SyncSession session, DateTime readAt,
                                                         QHash<QString, SyncMark> marks) {
    // Without a device id, own entries cannot be told apart, so nothing is removed.
    const std::optional<QString> deviceId = m_repository.deviceId();
    if (!deviceId)
        co_return false;
    QPointer<SyncErasureFlow> self(this);
    auto check = missedErasures(session, readAt);
    const bool missed = co_await check;
    if (!self || !m_isCurrent(session.generation))
        co_return false;
    // Entries erased elsewhere: by a tombstone, or (after a time away past the horizon) by their
    // absence from the list.
    QStringList erasedThere;
    QStringList ownBlobs;
    QSet<QString> listed;
    listed.reserve(records.size());
    for (const SyncRecord& record : records) {
        listed.insert(record.id);
        if (!record.isErased())
            continue;
        // A tombstone removes only entries still present here.
        if (m_repository.itemById(record.id))
            erasedThere.append(record.id);
        // A picture this device uploaded after the erasure named it.
        if (record.originDeviceId == *deviceId &&
            record.type == clipboardItemTypeName(ClipboardItemType::Image) &&
            !m_erasedBlobsSeen.contains(record.id) && isPlainFileName(record.id)) {
            m_erasedBlobsSeen.insert(record.id);
            ownBlobs.append(session.userId + QLatin1Char('/') + record.id);
        }
    }
    // Entries from other devices that are absent from the list go. Own entries go only when the
    // target acknowledged a nonempty version, since own entries never acknowledged may simply not
    // have been pushed yet.
    if (missed) {
        for (const ClipboardItem& item : m_repository.items()) {
            if (listed.contains(item.id()))
                continue;
            const bool mine = item.originDeviceId() == *deviceId;
            const auto mark = marks.constFind(item.id());
            if (!mine || (mark != marks.cend() && !mark->version.isEmpty()))
                erasedThere.append(item.id());
        }
    }
    if (!erasedThere.isEmpty()) {
        auto remove = m_repository.removeErasedElsewhere(erasedThere);
        co_await remove;
        if (!self || !m_isCurrent(session.generation))
            co_return false;
    }
    // A failed blob deletion is logged and does not undo the removals already made.
    if (!ownBlobs.isEmpty() && session.blobs) {
        try {
            auto remove = session.blobs->removeBlobs(ownBlobs);
            co_await remove;
        } catch (const QuilletError& e) {
            qWarning().noquote() << "sync: blobs of erased entries stay:" << e.message();
        }
        if (!self || !m_isCurrent(session.generation))
            co_return false;
    }
    co_return true;
}

QCoro::Task<> SyncErasureFlow::prune(SyncSession session) {
    // Tombstones go after kTombstoneDays whatever the retention; the service's horizon tells
    // devices away longer than that.
    const qint64 cutoff =
        m_clock.nowUtc().microsecondsSinceEpoch() - kTombstoneDays * kMicrosPerDay;
    auto prune = session.backend->pruneErasures(session.userId,
                                                DateTime::fromMicrosecondsSinceEpoch(cutoff, true));
    co_await prune;
}

} // namespace quillet
