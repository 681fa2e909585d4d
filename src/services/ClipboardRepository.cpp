#include "services/ClipboardRepository.h"

#include "core/BackgroundWork.h"
#include "core/PlainFileName.h"
#include "core/QuilletError.h"
#include "core/Uuid.h"
#include "models/AppSettings.h"
#include "models/ClipboardCategory.h"
#include "models/SyncClipPayload.h"
#include "models/SyncRecord.h"
#include "services/BoardRepository.h"
#include "services/HistoryStore.h"
#include "services/PreferencesStore.h"
#include "services/SecureStore.h"
#include "services/SettingsService.h"

#include "core/PrivateFiles.h"
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>

#include <algorithm>

namespace quillet {
namespace {

const QString kItemsKey = QStringLiteral("clipboard_items_v1");
const QString kSeedClearedKey = QStringLiteral("clipboard_seed_cleared_v1");
const QString kDeviceIdKey = QStringLiteral("device_id");
constexpr qint64 kMicrosPerDay = 86'400'000'000LL;

std::optional<QString> metaValue(const OrderedStringMap& meta, QStringView key) {
    for (const auto& [k, v] : meta) {
        if (k == key)
            return v;
    }
    return std::nullopt;
}

void reportUnreadable(int count) {
    if (count > 0)
        qWarning().noquote() << "Skipped" << count << "unreadable stored history entr(y/ies)";
}

// Reads stored forms into entries, counting the ones that cannot be read.
struct EntryReader {
    QList<ClipboardItem> items;
    int unreadable = 0;
    void operator()(std::string_view text) {
        try {
            items.append(ClipboardItem::fromJsonText(text));
        } catch (const QuilletError&) {
            ++unreadable;
        }
    }
};

bool isLegacySeedId(const QString& id) {
    return id.size() == 1 && id.at(0) >= QLatin1Char('1') && id.at(0) <= QLatin1Char('5');
}

} // namespace

ClipboardRepository::ClipboardRepository(HistoryStore& history, PreferencesStore& preferences,
                                         SecureStore& secureStore, SettingsService& settings,
                                         BoardRepository& boards, const Clock& clock,
                                         QString imageFolder, QObject* parent)
    : QObject(parent)
    , m_history(history)
    , m_preferences(preferences)
    , m_secureStore(secureStore)
    , m_settings(settings)
    , m_boards(boards)
    , m_clock(clock)
    , m_imageFolder(std::move(imageFolder)) {
}

ClipboardRepository::~ClipboardRepository() {
    if (m_loading)
        m_loading->waitForFinished(); // the reader uses this object
}

void ClipboardRepository::beginLoading() {
    if (m_loading || m_loaded)
        return;
    // The newest entries in a short read of their own, then the whole history.
    QFuture<QList<ClipboardItem>> newest =
        QtConcurrent::run(&BackgroundWork::pool(), [this] { return readNewest(); });
    m_newest = newest;
    m_loading = newest.then(&BackgroundWork::pool(),
                            [this](const QList<ClipboardItem>&) { return readStored(); });
}

QCoro::Task<> ClipboardRepository::showNewest() {
    if (!m_newest)
        co_return;
    QFuture<QList<ClipboardItem>> newest = *m_newest;
    QList<ClipboardItem> items = co_await newest;
    m_newest.reset();
    if (m_loaded || m_onlyNewest || !m_items.isEmpty() || items.isEmpty())
        co_return;
    // What the whole history's adoption would drop at once is not shown meanwhile.
    const auto expires = expiresUnder(m_settings.settings().retentionDays);
    items.removeIf(
        [&](const ClipboardItem& item) { return expires(item) || isLegacySeedId(item.id()); });
    m_items = std::move(items);
    m_onlyNewest = true;
    reindex();
    Q_EMIT changed();
}

QCoro::Task<> ClipboardRepository::wholeHistory() {
    if (m_onlyNewest)
        co_await qCoro(this, &ClipboardRepository::historyLoaded);
}

QCoro::Task<> ClipboardRepository::initialize() {
    if (m_loaded || m_initializing)
        co_return;
    m_initializing = true;
    PrivateFiles::makeFolder(m_imageFolder);
    beginLoading();
    // The keyring's answer takes a few round trips; the entries need not wait for it. A copy
    // captured before it is known waits for it (addFromLocalClipboard), as does sync.
    if (!m_deviceId && !m_readingDeviceId) {
        m_readingDeviceId = true;
        auto reading = obtainDeviceId();
        (void)reading; // runs on by itself; deviceIdKnown() tells when it is done
    }
    // Kept until its result is taken, so that a repository destroyed meanwhile (the program
    // quitting while the history is read) waits for the reader, which uses it.
    QFuture<Loaded> loading = *m_loading;
    Loaded loaded = co_await loading;
    m_loading.reset();
    m_newest.reset();
    adoptLoaded(std::move(loaded));
    co_await importLegacyList();
    co_await clearLegacySeedData();
    connect(&m_settings, &SettingsService::changed, this,
            [this] { applyRetention(m_settings.settings().retentionDays); });
    co_await applyRetention(m_settings.settings().retentionDays);
    m_loaded = true;
    m_initializing = false;
    m_onlyNewest = false;
    Q_EMIT changed();
    Q_EMIT historyLoaded();
}

QCoro::Task<> ClipboardRepository::deviceIdReady() {
    if (m_readingDeviceId)
        co_await qCoro(this, &ClipboardRepository::deviceIdKnown);
}

QCoro::Task<> ClipboardRepository::obtainDeviceId() {
    QPointer<ClipboardRepository> self(this);
    std::optional<QString> stored;
    try {
        auto read = m_secureStore.read(kDeviceIdKey);
        stored = co_await read;
    } catch (const QuilletError& e) {
        qWarning().noquote() << "Device identifier could not be read:" << e.message();
    }
    if (!self)
        co_return;
    if (stored && !stored->isEmpty()) {
        m_deviceId = stored;
    } else {
        m_deviceId = randomUuid();
        try {
            auto write = m_secureStore.write(kDeviceIdKey, *m_deviceId);
            co_await write;
        } catch (const QuilletError& e) {
            qWarning().noquote() << "Device identifier could not be stored:" << e.message();
        }
        if (!self)
            co_return;
    }
    m_readingDeviceId = false;
    Q_EMIT deviceIdKnown();
}

QList<ClipboardItem> ClipboardRepository::readNewest() {
    // About two screens of cards; the window asks for no more before the rest is in.
    constexpr int kNewest = 64;
    QList<ClipboardItem> items;
    items.reserve(kNewest);
    try {
        m_history.readNewest(kNewest,
                             [&items](ClipboardItem item) { items.append(std::move(item)); });
    } catch (const std::exception&) {
        return {}; // the read of the whole history tells what is wrong
    }
    return items;
}

ClipboardRepository::Loaded ClipboardRepository::readStored() {
    // Read and parsed in runs, several at once; more runs than threads, so that the threads
    // finish together.
    std::array<QList<ClipboardItem>, 8> runs;
    qint64 unreadable = 0;
    // A read that fails is tried once more: a store that found damage has started over with
    // what it could save, and that is read whole.
    for (int attempt = 0;; ++attempt) {
        try {
            unreadable =
                m_history.readParts(int(runs.size()), [&runs](int part, ClipboardItem item) {
                    runs[size_t(part)].append(std::move(item));
                });
            break;
        } catch (const QuilletError& e) {
            if (attempt > 0)
                return Loaded{{}, 0, e.message()};
            runs = {};
        }
    }
    Loaded loaded;
    qsizetype total = 0;
    for (const QList<ClipboardItem>& run : runs)
        total += run.size();
    loaded.items.reserve(total);
    for (QList<ClipboardItem>& run : runs)
        loaded.items.append(std::move(run));
    loaded.unreadable = int(unreadable);
    return loaded;
}

void ClipboardRepository::adoptLoaded(Loaded loaded) {
    if (loaded.error) {
        qWarning().noquote() << "Stored history could not be read; keeping this session's "
                                "copies in memory until it can be:"
                             << *loaded.error;
        m_storeUnread = true;
        // As when nothing could be read: the store's entries come in once it can be read whole.
        if (std::exchange(m_onlyNewest, false))
            m_items.clear();
        setStorageProblem(*loaded.error);
        return;
    }
    reportUnreadable(loaded.unreadable);
    m_items = std::move(loaded.items);
    reindex();
    // The first search would otherwise build every entry's search text while the user types.
    (void)QtConcurrent::run(&BackgroundWork::idlePool(), [items = m_items] {
        for (const ClipboardItem& item : items)
            item.prepareSearch();
        // Reading the history freed as much as it keeps (the stored forms, the readers' buffers);
        // give those pages back rather than holding them for the whole session.
        BackgroundWork::releaseFreedMemory();
    });
}

// The list an earlier version kept in the preferences moves into the history store in one
// transaction that also records the move; the old list is removed only after that committed, so
// a crash at any moment leaves the entries in one place or the other (or both, read once).
QCoro::Task<> ClipboardRepository::importLegacyList() {
    std::optional<StoredStringList> legacy;
    try {
        legacy = m_preferences.stringListValue(kItemsKey);
    } catch (const QuilletError& e) {
        qWarning().noquote() << "The history of an earlier version could not be read:"
                             << e.message();
        co_return;
    }
    if (!legacy)
        co_return;
    if (!m_history.legacyImported()) {
        EntryReader reader;
        legacy->forEach(std::ref(reader));
        reportUnreadable(reader.unreadable);
        HistoryChanges changes;
        changes.markLegacyImported = true;
        changes.imports.reserve(size_t(reader.items.size()));
        for (const ClipboardItem& item : reader.items)
            changes.imports.push_back(item);
        std::vector<ClipboardItem> imports = changes.imports;
        try {
            auto import = m_history.apply(std::move(changes));
            co_await import;
        } catch (const QuilletError& e) {
            // The old list stays where it is. The session shows what the import will make of it
            // and its first write carries the import, so that no edit is made over a list that
            // the next start would import again.
            qWarning().noquote() << "The history of an earlier version could not be imported:"
                                 << e.message();
            m_pendingImport = std::move(imports);
            appendMissing(std::move(reader.items));
            co_return;
        }
        loadItems();
    }
    co_await removeLegacyList();
}

void ClipboardRepository::appendMissing(QList<ClipboardItem> older) {
    QSet<QString> present;
    present.reserve(m_items.size());
    for (const ClipboardItem& item : std::as_const(m_items))
        present.insert(item.id());
    for (ClipboardItem& item : older) {
        if (!present.contains(item.id()))
            m_items.append(std::move(item));
    }
    reindex();
}

QCoro::Task<> ClipboardRepository::removeLegacyList() {
    try {
        auto remove = m_preferences.remove(kItemsKey);
        co_await remove;
    } catch (const QuilletError& e) {
        qWarning().noquote() << "The imported history of an earlier version could not be removed:"
                             << e.message();
    }
}

QCoro::Task<> ClipboardRepository::clearLegacySeedData() {
    try {
        if (m_preferences.boolValue(kSeedClearedKey).value_or(false))
            co_return;
        HistoryChanges changes =
            removeWhere([](const ClipboardItem& item) { return isLegacySeedId(item.id()); });
        if (!changes.removals.isEmpty())
            co_await persist(std::move(changes));
        auto markCleared = m_preferences.setValue(kSeedClearedKey, true);
        co_await markCleared;
    } catch (const QuilletError& e) {
        qWarning().noquote() << "Legacy sample entries could not be cleared:" << e.message();
    }
}

QList<ClipboardItem> ClipboardRepository::items() const {
    ensureNumbered();
    return m_items;
}

std::optional<ClipboardItem> ClipboardRepository::itemById(const QString& id) const {
    ensureNumbered();
    for (const ClipboardItem& item : m_items) {
        if (item.id() == id)
            return item;
    }
    return std::nullopt;
}

ClipboardItemSelection ClipboardRepository::itemsForCategory(const QString& categoryId) const {
    ensureNumbered();
    std::vector<quint32> positions;
    const bool history = categoryId == ClipboardCategory::historyId();
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const ClipboardItem& item = m_items.at(i);
        if (history ? !item.boardId() : item.boardId() == categoryId)
            positions.push_back(quint32(i));
    }
    if (positions.size() == size_t(m_items.size()))
        return ClipboardItemSelection(m_items);
    positions.shrink_to_fit();
    return ClipboardItemSelection(m_items, std::move(positions));
}

bool ClipboardRepository::isDuplicate(const ClipboardItem& item) const {
    if (m_items.isEmpty())
        return false;
    const ClipboardItem& newest = m_items.first();
    if (newest.type() != item.type())
        return false;
    switch (item.type()) {
    case ClipboardItemType::Text:
        return newest.sameText(item);
    case ClipboardItemType::Link:
        return newest.sameUrl(item);
    case ClipboardItemType::Image:
        break;
    }
    return newest.imageUrl() == item.imageUrl() && newest.metadata() == item.metadata();
}

QCoro::Task<> ClipboardRepository::addFromLocalClipboard(ClipboardItem item) {
    co_await wholeHistory();
    if (m_readingDeviceId) {
        QPointer<ClipboardRepository> self(this);
        co_await deviceIdReady();
        if (!self)
            co_return;
    }
    if (isDuplicate(item))
        co_return;
    const ClipboardItem stamped = item.copyWith({.index = 1, .originDeviceId = m_deviceId});
    m_items.prepend(stamped);
    reindex();
    publish(m_items.first());
    HistoryChanges changes;
    changes.upserts.push_back(stamped);
    co_await persistAndNotify(std::move(changes));
}

QCoro::Task<>
ClipboardRepository::updateItem(QString id,
                                std::function<ClipboardItem(const ClipboardItem&)> change) {
    co_await wholeHistory();
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [&id](const ClipboardItem& item) { return item.id() == id; });
    if (it == m_items.end())
        co_return;
    *it = change(*it).copyWith({.updatedAt = m_clock.nowUtc()});
    const ClipboardItem updated = *it;
    HistoryChanges changes;
    changes.upserts.push_back(updated);
    co_await persistAndNotify(std::move(changes));
    if (m_deviceId && updated.originDeviceId() == m_deviceId)
        publish(updated);
}

// Plain functions handing back the task: arguments built inside a co_await expression would be
// destroyed twice by GCC 12.
QCoro::Task<> ClipboardRepository::pinItem(QString id, QString boardId) {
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
    HistoryChanges changes;
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (it->boardId() == boardId) {
            *it = it->copyWith({.clearBoardId = true});
            changes.upserts.push_back(*it);
        }
    }
    if (changes.upserts.empty())
        co_return;
    co_await persistAndNotify(std::move(changes));
}

void ClipboardRepository::deleteImageFile(const ClipboardItem& item) {
    if (item.type() != ClipboardItemType::Image || !item.imageUrl())
        return;
    QFile file(*item.imageUrl());
    if (file.exists() && !file.remove()) {
        throw QuilletError(
            QuilletError::Kind::Storage,
            QStringLiteral("Could not delete the image file: %1").arg(file.errorString()));
    }
}

QCoro::Task<> ClipboardRepository::removeItem(QString id) {
    co_await wholeHistory();
    if (auto item = itemById(id))
        deleteImageFile(*item);
    HistoryChanges changes =
        removeWhere([&id](const ClipboardItem& item) { return item.id() == id; });
    changes.removals = {id}; // written even when it was not in the list
    co_await persistAndNotify(std::move(changes));
}

QCoro::Task<> ClipboardRepository::clearAll() {
    co_await wholeHistory();
    const QList<ClipboardItem> snapshot = m_items;
    for (const ClipboardItem& item : snapshot)
        deleteImageFile(item);
    m_items.clear();
    m_clearedUnread = m_storeUnread;
    HistoryChanges changes;
    changes.removeAll = true;
    co_await persistAndNotify(std::move(changes));
}

std::function<bool(const ClipboardItem&)> ClipboardRepository::expiresUnder(qint64 days) const {
    if (days < 0)
        return [](const ClipboardItem&) {
            return false;
        };
    // Beyond the longest choice by far, as a damaged preference can hold any number; the bound
    // keeps the cutoff from wrapping around into the future.
    days = std::min(days, AppSettings::kMaxRetentionDays);
    const qint64 cutoff = m_clock.now().microsecondsSinceEpoch() - days * kMicrosPerDay;
    return [cutoff](const ClipboardItem& item) {
        return !item.boardId() && item.createdAt().microsecondsSinceEpoch() < cutoff;
    };
}

qsizetype ClipboardRepository::countExpiring(qint64 days) const {
    const auto expires = expiresUnder(days);
    return std::count_if(m_items.cbegin(), m_items.cend(), expires);
}

QCoro::Task<> ClipboardRepository::applyRetention(qint64 days) {
    if (days < 0)
        co_return;
    HistoryChanges changes = removeWhere(expiresUnder(days));
    if (changes.removals.isEmpty())
        co_return;
    co_await persistAndNotify(std::move(changes));
}

HistoryChanges
ClipboardRepository::removeWhere(const std::function<bool(const ClipboardItem&)>& remove) {
    HistoryChanges changes;
    m_items.removeIf([&](const ClipboardItem& item) {
        if (!remove(item))
            return false;
        changes.removals.append(item.id());
        return true;
    });
    if (!changes.removals.isEmpty())
        reindex();
    return changes;
}

void ClipboardRepository::ensureNumbered() const {
    if (!std::exchange(m_numberingStale, false))
        return;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).index() != i + 1)
            m_items[i] = m_items.at(i).copyWith({.index = i + 1});
    }
}

void ClipboardRepository::publish(const ClipboardItem& item) {
    QMetaObject::invokeMethod(
        this, [this, item] { Q_EMIT localChange(item); }, Qt::QueuedConnection);
}

QCoro::Task<> ClipboardRepository::persist(HistoryChanges changes) {
    // A store never read would get this session's rows over a list it still holds: they wait
    // in memory until it has been read (retryStorage).
    if (m_storeUnread)
        co_return;
    // After a failed write the store lacks changes: the whole list goes, until a write works.
    const bool whole = m_storeBehind;
    if (whole)
        changes = wholeList();
    // An import that failed at start goes first, in the same transaction.
    std::optional<std::vector<ClipboardItem>> imports = std::exchange(m_pendingImport, {});
    if (imports) {
        changes.imports = *imports;
        changes.markLegacyImported = true;
    }
    try {
        auto write = m_history.apply(std::move(changes));
        co_await write;
        m_writeFailureLogged = false;
    } catch (const QuilletError& e) {
        if (imports && !m_pendingImport)
            m_pendingImport = std::move(imports);
        if (!std::exchange(m_writeFailureLogged, true))
            qWarning().noquote() << "History could not be saved:" << e.message();
        m_storeBehind = true;
        setStorageProblem(e.message());
        co_return;
    }
    if (whole)
        m_storeBehind = false;
    if (!m_storeBehind && !m_storeUnread)
        setStorageProblem(std::nullopt);
    if (imports)
        co_await removeLegacyList();
}

HistoryChanges ClipboardRepository::wholeList() const {
    HistoryChanges changes;
    changes.removeAll = true;
    changes.upserts.reserve(size_t(m_items.size()));
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it)
        changes.upserts.push_back(*it);
    return changes;
}

void ClipboardRepository::setStorageProblem(std::optional<QString> problem) {
    if (problem == m_storageProblem)
        return;
    m_storageProblem = std::move(problem);
    if (m_storageProblem) {
        if (!m_retryTimer) {
            m_retryTimer = new QTimer(this);
            m_retryTimer->setInterval(std::chrono::seconds(15));
            connect(m_retryTimer, &QTimer::timeout, this, [this] { retryStorage(); });
        }
        m_retryTimer->start();
    } else if (m_retryTimer) {
        m_retryTimer->stop();
    }
    Q_EMIT changed();
}

QCoro::Task<> ClipboardRepository::retryStorage() {
    if (m_storeUnread) {
        if (!m_history.reopen())
            co_return;
        Loaded loaded = readStored();
        if (loaded.error) {
            setStorageProblem(*loaded.error);
            co_return;
        }
        reportUnreadable(loaded.unreadable);
        if (std::exchange(m_clearedUnread, false)) {
            // Everything was erased meanwhile: what the store held goes too, with its images.
            for (const ClipboardItem& item : std::as_const(loaded.items)) {
                try {
                    deleteImageFile(item);
                } catch (const QuilletError& e) {
                    qWarning().noquote() << e.message();
                }
            }
        } else {
            // This session's entries are the newest; what the store held goes below them.
            appendMissing(std::move(loaded.items));
        }
        m_storeUnread = false;
        m_storeBehind = true;
        Q_EMIT changed();
    }
    if (m_storeBehind)
        co_await persist({});
}

QCoro::Task<> ClipboardRepository::persistAndNotify(HistoryChanges changes) {
    co_await persist(std::move(changes));
    Q_EMIT changed();
}

SyncClipPayload ClipboardRepository::payloadFor(const ClipboardItem& item) const {
    return SyncClipPayload{item.text(), item.url(),
                           item.type() == ClipboardItemType::Image ? std::nullopt : item.imageUrl(),
                           item.preview(), item.metadata()};
}

ClipboardItem ClipboardRepository::itemFromPayload(const SyncClipPayload& payload,
                                                   const SyncRecord& record) const {
    return ClipboardItem(
        {.id = record.id,
         .type = record.itemType(),
         .createdAt = record.createdAt,
         .sourceApp =
             metaValue(record.publicMeta, u"sourceApp").value_or(QStringLiteral("Unknown")),
         .preview = payload.preview,
         .url = payload.url,
         .text = payload.text,
         .imageUrl = payload.imageUrl,
         .metadata =
             payload.metadata ? payload.metadata : metaValue(record.publicMeta, u"metadata"),
         .index = 0,
         .originDeviceId = record.originDeviceId,
         .boardId = metaValue(record.publicMeta, u"boardId"),
         .updatedAt = record.updatedAt});
}

QCoro::Task<> ClipboardRepository::ensureBoardFromMeta(QString boardId,
                                                       OrderedStringMap publicMeta) {
    if (!m_boards.isLoaded()) {
        auto load = m_boards.initialize();
        co_await load;
    }
    if (m_boards.boardById(boardId))
        co_return;
    const auto label = metaValue(publicMeta, u"boardLabel");
    const auto colorText = metaValue(publicMeta, u"boardColor");
    bool isNumber = false;
    const qint64 color = colorText ? colorText->toLongLong(&isNumber) : 0;
    if (!label || !isNumber)
        co_return;
    auto ensure = m_boards.ensureBoard(boardId, *label, static_cast<quint32>(color));
    co_await ensure;
}

QCoro::Task<> ClipboardRepository::mergeRemoteItem(ClipboardItem item, OrderedStringMap publicMeta,
                                                   DateTime updatedAt) {
    QList<RemoteMerge> merges{{std::move(item), std::move(publicMeta), updatedAt}};
    auto merge = mergeRemoteItems(std::move(merges));
    co_await merge;
}

QCoro::Task<> ClipboardRepository::mergeRemoteItems(QList<RemoteMerge> merges) {
    co_await wholeHistory();
    // The board work first; then the list changes in one uninterrupted step, looking entries
    // up by id so that a delivery of thousands of records costs in proportion to its size.
    for (const RemoteMerge& merge : merges) {
        if (merge.item.boardId()) {
            auto board = ensureBoardFromMeta(*merge.item.boardId(), merge.publicMeta);
            co_await board;
        }
    }
    QHash<QString, qsizetype> existing;
    existing.reserve(m_items.size());
    for (qsizetype i = 0; i < m_items.size(); ++i)
        existing.insert(m_items[i].id(), i);
    QList<ClipboardItem> inserted; // in merge order; the last one ends up first
    QHash<QString, qsizetype> insertedAt;
    QList<qsizetype> replaced; // positions in m_items
    bool changed = false;
    for (const RemoteMerge& merge : merges) {
        const ClipboardItem incoming = merge.item.copyWith({.updatedAt = merge.updatedAt});
        ClipboardItem* local = nullptr;
        qsizetype position = -1; // in m_items, when the entry was stored before
        if (const auto at = insertedAt.constFind(incoming.id()); at != insertedAt.cend()) {
            local = &inserted[*at];
        } else if (const auto it = existing.constFind(incoming.id()); it != existing.cend()) {
            position = *it;
            local = &m_items[position];
        }
        if (!local) {
            insertedAt.insert(incoming.id(), inserted.size());
            inserted.append(incoming);
        } else {
            const DateTime localTime = local->updatedAt().value_or(local->createdAt());
            if (!localTime.isBefore(merge.updatedAt))
                continue;
            *local = incoming;
            if (position >= 0)
                replaced.append(position);
        }
        changed = true;
    }
    if (!changed)
        co_return;
    HistoryChanges changes;
    for (const qsizetype at : replaced)
        changes.upserts.push_back(m_items.at(at));
    for (const ClipboardItem& item : inserted)
        changes.upserts.push_back(item);
    if (!inserted.isEmpty()) {
        std::reverse(inserted.begin(), inserted.end());
        inserted.append(m_items);
        m_items = std::move(inserted);
    }
    reindex();
    co_await persistAndNotify(std::move(changes));
}

QCoro::Task<> ClipboardRepository::applyRemoteBatch(QList<RemoteRecord> batch) {
    QList<RemoteMerge> merges;
    for (RemoteRecord& remote : batch) {
        if (!remote.payload) {
            if (const auto boardId = metaValue(remote.record.publicMeta, u"boardId")) {
                auto board = ensureBoardFromMeta(*boardId, remote.record.publicMeta);
                co_await board;
            }
            continue;
        }
        ClipboardItemFields fields = itemFromPayload(*remote.payload, remote.record).fields();
        // An entry from elsewhere points at no file of this machine but its own downloaded image.
        if (fields.type == ClipboardItemType::Image ||
            (fields.imageUrl && !fields.imageUrl->startsWith(QLatin1String("https://")) &&
             !fields.imageUrl->startsWith(QLatin1String("http://")))) {
            fields.imageUrl.reset();
        }
        if (remote.image) {
            try {
                fields.imageUrl = saveSyncedImage(remote.record.id, *remote.image);
            } catch (const QuilletError& e) {
                qWarning().noquote() << "A synced image was not kept:" << e.message();
            }
        }
        merges.append(
            {ClipboardItem(std::move(fields)), remote.record.publicMeta, remote.record.updatedAt});
    }
    auto merge = mergeRemoteItems(std::move(merges));
    co_await merge;
}

QCoro::Task<> ClipboardRepository::recordSyncMarks(QString target, std::vector<SyncMark> marks) {
    auto write = m_history.writeSyncMarks(std::move(target), std::move(marks));
    co_await write;
}

QString ClipboardRepository::saveSyncedImage(const QString& id, QByteArrayView bytes) {
    if (!isPlainFileName(id)) {
        throw QuilletError(QuilletError::Kind::Argument,
                           QStringLiteral("An image id must be a plain file name"));
    }
    PrivateFiles::makeFolder(m_imageFolder);
    const QString path = QDir(m_imageFolder).absoluteFilePath(id + QStringLiteral(".png"));
    QString error;
    if (!PrivateFiles::write(path, bytes, &error)) {
        throw QuilletError(QuilletError::Kind::Storage,
                           QStringLiteral("Could not save the synced image: %1").arg(error));
    }
    return path;
}

} // namespace quillet
