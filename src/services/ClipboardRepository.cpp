/*
 * Keeps the clipboard history in memory (m_entries) and writes each change through HistoryStorage.
 * Loading runs in up to three steps: beginLoading starts the read, showNewest may show the newest
 * entries, and initialize brings in the whole history and reads the device identifier beside it.
 * Each mutation first waits in wholeHistory, then changes the list, gathers what changed in a
 * HistoryChanges, and has persistAndNotify write it and emit changed. Adds and updates queue a
 * localChange. User erasures also record a SyncErasure per entry and emit itemsErased once the
 * write is done.
 */
#include "services/ClipboardRepository.h"

#include "core/PrivateFiles.h"
#include "core/QuilletError.h"
#include "core/Uuid.h"
#include "models/AppSettings.h"
#include "services/BoardRepository.h"
#include "services/SecureStore.h"
#include "services/SettingsService.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

#include <QCoro/QCoroSignal>

#include <algorithm>

namespace quillet {
namespace {

// The keyring key that holds this device's identifier between runs.
const QString kDeviceIdKey = QStringLiteral("device_id");
// 24 × 3,600 × 1,000,000. For example, a retention of 30 days is 2,592,000,000,000 µs behind now.
constexpr qint64 kMicrosPerDay = 86'400'000'000LL;

} // namespace

ClipboardRepository::ClipboardRepository(HistoryStore& history, PreferencesStore& preferences,
                                         SecureStore& secureStore, SettingsService& settings,
                                         BoardRepository& boards, const Clock& clock,
                                         QString imageFolder, QObject* parent)
    : QObject(parent)
    , m_history(history)
    , m_secureStore(secureStore)
    , m_settings(settings)
    , m_boards(boards)
    , m_clock(clock)
    , m_imageFolder(std::move(imageFolder))
    , m_storage(history, preferences, m_entries)
    , m_remote(boards, m_imageFolder) {
    // The storage's changed signal is passed on as the repository's own, so listeners need only
    // one source.
    connect(&m_storage, &HistoryStorage::changed, this, &ClipboardRepository::changed);
}

ClipboardRepository::~ClipboardRepository() = default;

void ClipboardRepository::beginLoading() {
    // A history that is already loaded is not read again.
    if (m_loaded)
        return;
    m_storage.beginLoading();
}

QCoro::Task<> ClipboardRepository::showNewest() {
    QList<ClipboardItem> items = co_await m_storage.takeNewest();
    // The newest entries are used only while nothing else is shown. Loading may have finished, the
    // newest may already be in, or a capture may have filled the list while the read was awaited.
    if (m_loaded || m_entries.holdsOnlyNewest() || !m_entries.list().isEmpty() || items.isEmpty())
        co_return;
    // What the whole history's adoption would drop at once is not shown meanwhile.
    const auto expires = expiresUnder(m_settings.settings().retentionDays);
    items.removeIf([&](const ClipboardItem& item) {
        return expires(item) || HistoryStorage::isLegacySeedId(item.id());
    });
    // The list is marked as holding only the newest, so later mutations wait in wholeHistory, and
    // is renumbered so the indexes run from 1.
    m_entries.list() = std::move(items);
    m_entries.setOnlyNewest(true);
    m_entries.renumber();
    Q_EMIT changed();
}

QCoro::Task<> ClipboardRepository::wholeHistory() {
    if (m_entries.holdsOnlyNewest())
        co_await qCoro(this, &ClipboardRepository::historyLoaded);
}

QCoro::Task<> ClipboardRepository::initialize() {
    // A second call made while the first is still awaiting returns at once, without waiting for
    // it; callers that need the result use whenLoaded.
    if (m_loaded || m_initializing)
        co_return;
    m_initializing = true;
    // The image folder exists before any capture or synced image is written into it.
    PrivateFiles::makeFolder(m_imageFolder);
    beginLoading();
    // The keyring's answer takes a few round trips; the entries need not wait for it. A copy
    // captured before it is known waits for it (addFromLocalClipboard), as does sync.
    if (!m_deviceId && !m_readingDeviceId) {
        m_readingDeviceId = true;
        // Not awaited. The coroutine goes on alone and clears m_readingDeviceId when it is done.
        auto reading = obtainDeviceId();
        (void)reading; // runs on by itself; deviceIdKnown() tells when it is done
    }
    co_await m_storage.loadWhole();
    // From now on, every settings change applies the retention again.
    connect(&m_settings, &SettingsService::changed, this,
            [this] { applyRetention(m_settings.settings().retentionDays); });
    // Entries that expired while the program was closed are removed before m_loaded is set, so no
    // listener sees them.
    co_await applyRetention(m_settings.settings().retentionDays);
    m_loaded = true;
    m_initializing = false;
    m_entries.setOnlyNewest(false);
    Q_EMIT changed();
    // Resumes anything waiting in wholeHistory or whenLoaded, after the flags are final.
    Q_EMIT historyLoaded();
}

QCoro::Task<> ClipboardRepository::whenLoaded() {
    if (!m_loaded)
        co_await qCoro(this, &ClipboardRepository::historyLoaded);
}

QCoro::Task<> ClipboardRepository::deviceIdReady() {
    if (m_readingDeviceId)
        co_await qCoro(this, &ClipboardRepository::deviceIdKnown);
}

QCoro::Task<> ClipboardRepository::obtainDeviceId() {
    // The object may be destroyed during either await, so it is checked after each one before any
    // member is touched.
    QPointer<ClipboardRepository> self(this);
    std::optional<QString> stored;
    try {
        auto read = m_secureStore.read(kDeviceIdKey);
        stored = co_await read;
    } catch (const QuilletError& e) {
        // A failed read counts as no identifier, so a new one is made below.
        qWarning().noquote() << "Device identifier could not be read:" << e.message();
    }
    if (!self)
        co_return;
    // An empty stored value is treated as missing.
    if (stored && !stored->isEmpty()) {
        m_deviceId = stored;
    } else {
        m_deviceId = randomUuid();
        try {
            auto write = m_secureStore.write(kDeviceIdKey, *m_deviceId);
            // A failed write is only logged. The new identifier is still used for this run.
            co_await write;
        } catch (const QuilletError& e) {
            qWarning().noquote() << "Device identifier could not be stored:" << e.message();
        }
        if (!self)
            co_return;
    }
    // Reached only while the object lives, so waiters in deviceIdReady are released only then.
    m_readingDeviceId = false;
    Q_EMIT deviceIdKnown();
}

QList<ClipboardItem> ClipboardRepository::items() const {
    return m_entries.numbered();
}

std::optional<ClipboardItem> ClipboardRepository::itemById(const QString& id) const {
    return m_entries.itemById(id);
}

ClipboardItemSelection ClipboardRepository::itemsForCategory(const QString& categoryId) const {
    return m_entries.itemsForCategory(categoryId);
}

QCoro::Task<> ClipboardRepository::addFromLocalClipboard(ClipboardItem item) {
    // Waits first for the whole history and then for the identifier, so the duplicate check sees
    // every entry and the stamp carries the device.
    co_await wholeHistory();
    if (m_readingDeviceId) {
        QPointer<ClipboardRepository> self(this);
        co_await deviceIdReady();
        if (!self)
            co_return;
    }
    // A duplicate is dropped, and nothing is written or published.
    if (m_entries.isDuplicate(item))
        co_return;
    // Index 1 because the list is newest first; renumber then moves the others down, so the former
    // 1 becomes 2.
    const ClipboardItem stamped = item.copyWith({.index = 1, .originDeviceId = m_deviceId});
    m_entries.list().prepend(stamped);
    m_entries.renumber();
    publish(m_entries.list().first());
    HistoryChanges changes;
    changes.upserts.push_back(stamped);
    co_await persistAndNotify(std::move(changes));
}

QCoro::Task<>
ClipboardRepository::updateItem(QString id,
                                std::function<ClipboardItem(const ClipboardItem&)> change) {
    co_await wholeHistory();
    QList<ClipboardItem>& items = m_entries.list();
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&id](const ClipboardItem& item) { return item.id() == id; });
    if (it == items.end())
        co_return;
    *it = change(*it).copyWith({.updatedAt = m_clock.nowUtc()});
    const ClipboardItem updated = *it;
    HistoryChanges changes;
    changes.upserts.push_back(updated);
    noteChangedHere(changes, updated);
    co_await persistAndNotify(std::move(changes));
    // Published only after the write, unlike a new capture.
    publish(updated);
}

void ClipboardRepository::noteChangedHere(HistoryChanges& changes,
                                          const ClipboardItem& item) const {
    // This device's own entries are followed by what the services acknowledged of them; a
    // change to another device's is kept until one did.
    if (!m_deviceId || item.originDeviceId() != m_deviceId)
        changes.syncChanges.append(item.id());
}

// Plain functions handing back the task: arguments built inside a co_await expression would be
// destroyed twice by GCC 12.
QCoro::Task<> ClipboardRepository::pinItem(QString id, QString boardId) {
    // boardId is copied into the lambda, which outlives the argument once updateItem keeps it.
    return updateItem(std::move(id), [boardId](const ClipboardItem& item) {
        return item.copyWith({.boardId = boardId});
    });
}

QCoro::Task<> ClipboardRepository::unpinItem(QString id) {
    return updateItem(std::move(id), [](const ClipboardItem& item) {
        return item.copyWith({.clearBoardId = true});
    });
}

QCoro::Task<> ClipboardRepository::unpinAllForBoard(QString boardId) {
    co_await wholeHistory();
    QList<ClipboardItem>& items = m_entries.list();
    HistoryChanges changes;
    const DateTime now = m_clock.nowUtc();
    // Walks from the oldest to the newest, so the upserts list the oldest first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->boardId() == boardId) {
            *it = it->copyWith({.clearBoardId = true, .updatedAt = now});
            changes.upserts.push_back(*it);
            noteChangedHere(changes, *it);
        }
    }
    if (changes.upserts.empty())
        co_return;
    // A copy is kept, since changes is moved into the write.
    const std::vector<ClipboardItem> unpinned = changes.upserts;
    co_await persistAndNotify(std::move(changes));
    for (const ClipboardItem& item : unpinned)
        publish(item);
}

SyncErasure ClipboardRepository::erasureOf(const ClipboardItem& item) const {
    // The last field is set only when this device's identifier is known and the entry came from
    // another device, the same test noteChangedHere makes.
    return {item.id(),
            clipboardItemTypeName(item.type()),
            item.originDeviceId().value_or(QString()),
            item.createdAt().toUtc(),
            m_clock.nowUtc(),
            m_deviceId && item.originDeviceId() != m_deviceId};
}

QCoro::Task<> ClipboardRepository::removeItem(QString id) {
    co_await wholeHistory();
    std::optional<SyncErasure> erasure;
    if (auto item = itemById(id)) {
        // The file goes first; if deleting it throws, the list and the store stay as they were.
        HistoryStorage::deleteImageFile(*item);
        erasure = erasureOf(*item);
    }
    HistoryChanges changes =
        m_entries.removeWhere([&id](const ClipboardItem& item) { return item.id() == id; });
    changes.removals = {id}; // written even when it was not in the list
    if (erasure)
        changes.erasures.push_back(std::move(*erasure));
    co_await persistAndNotify(std::move(changes));
    Q_EMIT itemsErased({id});
}

QCoro::Task<QStringList>
ClipboardRepository::erase(std::function<bool(const ClipboardItem&)> picks) {
    co_await wholeHistory();
    // The files first, of the entries there are now: a failure leaves the list as it was.
    const QList<ClipboardItem> present = m_entries.list();
    std::vector<SyncErasure> erasures;
    for (const ClipboardItem& item : present) {
        if (!picks(item))
            continue;
        HistoryStorage::deleteImageFile(item);
        erasures.push_back(erasureOf(item));
    }
    // The same predicate removes exactly the entries whose files and erasures were handled above.
    HistoryChanges changes = m_entries.removeWhere(picks);
    const QStringList ids = changes.removals;
    // When nothing was picked, there is no write and no signal, and the empty list is the answer.
    if (ids.isEmpty())
        co_return ids;
    changes.erasures = std::move(erasures);
    QPointer<ClipboardRepository> self(this);
    co_await persistAndNotify(std::move(changes));
    if (self)
        Q_EMIT itemsErased(ids);
    co_return ids;
}

QCoro::Task<qsizetype> ClipboardRepository::clearHistory(ClearScope scope) {
    if (scope == ClearScope::Unpinned) {
        // Unpinned means the entry has no boardId.
        auto clear = erase([](const ClipboardItem& item) { return !item.boardId(); });
        const QStringList erased = co_await clear;
        co_return erased.size();
    }
    QPointer<ClipboardRepository> self(this);
    co_await wholeHistory();
    // Counted before clearAll empties the list; this count is the answer.
    const qsizetype count = m_entries.list().size();
    auto clear = clearAll();
    co_await clear;
    if (!self)
        co_return count;
    // The board repository outlives this one; the list is taken before the first removal.
    BoardRepository& boards = m_boards;
    const QList<ClipboardBoard> all = boards.boards();
    // Boards are deleted one at a time from the copied list, after the entries that pointed at
    // them are gone.
    for (const ClipboardBoard& board : all) {
        auto remove = boards.deleteBoard(board.id());
        co_await remove;
    }
    co_return count;
}

QCoro::Task<> ClipboardRepository::clearAll() {
    co_await wholeHistory();
    const QList<ClipboardItem> snapshot = m_entries.list();
    HistoryChanges changes;
    QStringList ids;
    for (const ClipboardItem& item : snapshot) {
        HistoryStorage::deleteImageFile(item);
        changes.erasures.push_back(erasureOf(item));
        ids.append(item.id());
    }
    // The list is emptied, and the storage is told so and given removeAll instead of one removal
    // per id.
    m_entries.list().clear();
    m_storage.noteCleared();
    changes.removeAll = true;
    co_await persistAndNotify(std::move(changes));
    // The ids come from the snapshot taken before the clear.
    Q_EMIT itemsErased(ids);
}

QCoro::Task<> ClipboardRepository::removeErasedElsewhere(QStringList ids) {
    co_await wholeHistory();
    const QSet<QString> erased(ids.cbegin(), ids.cend());
    for (const ClipboardItem& item : std::as_const(m_entries.list())) {
        if (!erased.contains(item.id()))
            continue;
        // A file that cannot be deleted is logged and skipped, so the other erased entries still
        // go.
        try {
            HistoryStorage::deleteImageFile(item);
        } catch (const QuilletError& e) {
            qWarning().noquote() << e.message();
        }
    }
    // No erasures are kept and itemsErased is not emitted, so these entries are not erased again
    // through sync.
    HistoryChanges changes = m_entries.removeWhere(
        [&erased](const ClipboardItem& item) { return erased.contains(item.id()); });
    if (changes.removals.isEmpty())
        co_return;
    co_await persistAndNotify(std::move(changes));
}

std::function<bool(const ClipboardItem&)> ClipboardRepository::expiresUnder(qint64 days) const {
    // A negative count means keep forever: nothing expires.
    if (days < 0)
        return [](const ClipboardItem&) {
            return false;
        };
    // Beyond the longest choice by far, as a damaged preference can hold any number; the bound
    // keeps the cutoff from wrapping around into the future.
    days = std::min(days, AppSettings::kMaxRetentionDays);
    // For days = 30, an entry created 31 days ago falls before the cutoff; one created 29 days ago
    // does not.
    const qint64 cutoff = m_clock.now().microsecondsSinceEpoch() - days * kMicrosPerDay;
    return [cutoff](const ClipboardItem& item) {
        // Pinned entries never expire, however old they are.
        return !item.boardId() && item.createdAt().microsecondsSinceEpoch() < cutoff;
    };
}

qsizetype ClipboardRepository::countExpiring(qint64 days) const {
    const auto expires = expiresUnder(days);
    return std::count_if(m_entries.list().cbegin(), m_entries.list().cend(), expires);
}

QCoro::Task<> ClipboardRepository::applyRetention(qint64 days) {
    // Keeping forever leads to no removal and no write.
    if (days < 0)
        co_return;
    HistoryChanges changes = m_entries.removeWhere(expiresUnder(days));
    if (changes.removals.isEmpty())
        co_return;
    co_await persistAndNotify(std::move(changes));
}

void ClipboardRepository::publish(const ClipboardItem& item) {
    // Queued, so listeners run after the current operation returns to the event loop.
    QMetaObject::invokeMethod(
        this, [this, item] { Q_EMIT localChange(item); }, Qt::QueuedConnection);
}

QCoro::Task<> ClipboardRepository::retryStorage() {
    return m_storage.retry();
}

QCoro::Task<> ClipboardRepository::persistAndNotify(HistoryChanges changes) {
    co_await persist(std::move(changes));
    Q_EMIT changed();
}

QCoro::Task<> ClipboardRepository::mergeRemoteItem(ClipboardItem item, OrderedStringMap publicMeta,
                                                   DateTime updatedAt) {
    // A single merge goes through the batch path, with one write and one notification.
    QList<RemoteMerge> merges{{std::move(item), std::move(publicMeta), updatedAt}};
    auto merge = mergeRemoteItems(std::move(merges));
    co_await merge;
}

QCoro::Task<> ClipboardRepository::mergeRemoteItems(QList<RemoteMerge> merges) {
    co_await wholeHistory();
    // The board work first; then the list changes in one uninterrupted step.
    for (const RemoteMerge& merge : merges) {
        // Missing boards are created first, so the merged entries point at boards that exist.
        if (merge.item.boardId()) {
            auto board = ensureBoardFromMeta(*merge.item.boardId(), merge.publicMeta);
            co_await board;
        }
    }
    HistoryChanges changes = RemoteHistoryMerge::mergeInto(m_entries, merges);
    // When the merge changed nothing (every local copy was as new or newer), nothing is written.
    if (changes.upserts.empty())
        co_return;
    co_await persistAndNotify(std::move(changes));
}

QCoro::Task<> ClipboardRepository::applyRemoteBatch(QList<RemoteRecord> batch) {
    // Images and boards are prepared from the records first; the list is changed only afterwards.
    auto prepare = m_remote.mergesFor(std::move(batch));
    QList<RemoteMerge> merges = co_await prepare;
    auto merge = mergeRemoteItems(std::move(merges));
    co_await merge;
}

QCoro::Task<> ClipboardRepository::recordSyncMarks(QString target, std::vector<SyncMark> marks) {
    auto write = m_history.writeSyncMarks(std::move(target), std::move(marks));
    co_await write;
}

} // namespace quillet
