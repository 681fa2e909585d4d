#include "services/HistoryStorage.h"

#include "core/BackgroundWork.h"
#include "core/QuilletError.h"
#include "services/HistoryEntries.h"
#include "services/PreferencesStore.h"

#include <QDebug>
#include <QFile>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <array>

namespace quillet {
namespace {

const QString kItemsKey = QStringLiteral("clipboard_items_v1");
const QString kSeedClearedKey = QStringLiteral("clipboard_seed_cleared_v1");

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

} // namespace

HistoryStorage::HistoryStorage(HistoryStore& history, PreferencesStore& preferences,
                               HistoryEntries& entries, QObject* parent)
    : QObject(parent)
    , m_history(history)
    , m_preferences(preferences)
    , m_entries(entries) {
}

HistoryStorage::~HistoryStorage() {
    if (m_loading)
        m_loading->waitForFinished(); // the reader uses this object
}

bool HistoryStorage::isLegacySeedId(const QString& id) {
    return id.size() == 1 && id.at(0) >= QLatin1Char('1') && id.at(0) <= QLatin1Char('5');
}

void HistoryStorage::deleteImageFile(const ClipboardItem& item) {
    if (item.type() != ClipboardItemType::Image || !item.imageUrl())
        return;
    QFile file(*item.imageUrl());
    if (file.exists() && !file.remove()) {
        throw QuilletError(
            QuilletError::Kind::Storage,
            QStringLiteral("Could not delete the image file: %1").arg(file.errorString()));
    }
}

void HistoryStorage::beginLoading() {
    if (m_loading)
        return;
    // The newest entries in a short read of their own, then the whole history.
    QFuture<QList<ClipboardItem>> newest =
        QtConcurrent::run(&BackgroundWork::pool(), [this] { return readNewest(); });
    m_newest = newest;
    m_loading = newest.then(&BackgroundWork::pool(),
                            [this](const QList<ClipboardItem>&) { return readStored(); });
}

QCoro::Task<QList<ClipboardItem>> HistoryStorage::takeNewest() {
    if (!m_newest)
        co_return {};
    QFuture<QList<ClipboardItem>> newest = *m_newest;
    QList<ClipboardItem> items = co_await newest;
    m_newest.reset();
    co_return items;
}

QCoro::Task<> HistoryStorage::loadWhole() {
    beginLoading();
    // Kept until its result is taken, so that a storage destroyed meanwhile (the program quitting
    // while the history is read) waits for the reader, which uses it.
    QFuture<Loaded> loading = *m_loading;
    Loaded loaded = co_await loading;
    m_loading.reset();
    m_newest.reset();
    adoptLoaded(std::move(loaded));
    co_await importLegacyList();
    co_await clearLegacySeedData();
}

QList<ClipboardItem> HistoryStorage::readNewest() {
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

HistoryStorage::Loaded HistoryStorage::readStored() {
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

void HistoryStorage::adoptLoaded(Loaded loaded) {
    if (loaded.error) {
        qWarning().noquote() << "Stored history could not be read; keeping this session's "
                                "copies in memory until it can be:"
                             << *loaded.error;
        m_storeUnread = true;
        // As when nothing could be read: the store's entries come in once it can be read whole.
        if (m_entries.holdsOnlyNewest()) {
            m_entries.setOnlyNewest(false);
            m_entries.list().clear();
        }
        setProblem(*loaded.error);
        return;
    }
    reportUnreadable(loaded.unreadable);
    m_entries.list() = std::move(loaded.items);
    m_entries.renumber();
    // The first search would otherwise build every entry's search text while the user types.
    (void)QtConcurrent::run(&BackgroundWork::idlePool(), [items = m_entries.list()] {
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
QCoro::Task<> HistoryStorage::importLegacyList() {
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
            m_entries.appendMissing(std::move(reader.items));
            co_return;
        }
        loadItems();
    }
    co_await removeLegacyList();
}

QCoro::Task<> HistoryStorage::removeLegacyList() {
    try {
        auto remove = m_preferences.remove(kItemsKey);
        co_await remove;
    } catch (const QuilletError& e) {
        qWarning().noquote() << "The imported history of an earlier version could not be removed:"
                             << e.message();
    }
}

QCoro::Task<> HistoryStorage::clearLegacySeedData() {
    try {
        if (m_preferences.boolValue(kSeedClearedKey).value_or(false))
            co_return;
        HistoryChanges changes = m_entries.removeWhere(
            [](const ClipboardItem& item) { return isLegacySeedId(item.id()); });
        if (!changes.removals.isEmpty())
            co_await write(std::move(changes));
        auto markCleared = m_preferences.setValue(kSeedClearedKey, true);
        co_await markCleared;
    } catch (const QuilletError& e) {
        qWarning().noquote() << "Legacy sample entries could not be cleared:" << e.message();
    }
}

QCoro::Task<> HistoryStorage::write(HistoryChanges changes) {
    // A store never read would get this session's rows over a list it still holds: they wait
    // in memory until it has been read (retry).
    if (m_storeUnread)
        co_return;
    // After a failed write the store lacks changes: the whole list goes, until a write works.
    const bool whole = m_storeBehind;
    if (whole)
        changes = m_entries.wholeList();
    // An import that failed at start goes first, in the same transaction.
    std::optional<std::vector<ClipboardItem>> imports = std::exchange(m_pendingImport, {});
    if (imports) {
        changes.imports = *imports;
        changes.markLegacyImported = true;
    }
    try {
        auto apply = m_history.apply(std::move(changes));
        co_await apply;
        m_writeFailureLogged = false;
    } catch (const QuilletError& e) {
        if (imports && !m_pendingImport)
            m_pendingImport = std::move(imports);
        if (!std::exchange(m_writeFailureLogged, true))
            qWarning().noquote() << "History could not be saved:" << e.message();
        m_storeBehind = true;
        setProblem(e.message());
        co_return;
    }
    if (whole)
        m_storeBehind = false;
    if (!m_storeBehind && !m_storeUnread)
        setProblem(std::nullopt);
    if (imports)
        co_await removeLegacyList();
}

void HistoryStorage::setProblem(std::optional<QString> problem) {
    if (problem == m_problem)
        return;
    m_problem = std::move(problem);
    if (m_problem) {
        if (!m_retryTimer) {
            m_retryTimer = new QTimer(this);
            m_retryTimer->setInterval(std::chrono::seconds(15));
            connect(m_retryTimer, &QTimer::timeout, this, [this] { retry(); });
        }
        m_retryTimer->start();
    } else if (m_retryTimer) {
        m_retryTimer->stop();
    }
    Q_EMIT changed();
}

QCoro::Task<> HistoryStorage::retry() {
    if (m_storeUnread) {
        if (!m_history.reopen())
            co_return;
        Loaded loaded = readStored();
        if (loaded.error) {
            setProblem(*loaded.error);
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
            m_entries.appendMissing(std::move(loaded.items));
        }
        m_storeUnread = false;
        m_storeBehind = true;
        Q_EMIT changed();
    }
    if (m_storeBehind) {
        // The whole list goes (write() takes it when the store is behind); made before the
        // co_await, as GCC 12 would destroy a temporary built inside it twice.
        auto whole = write(HistoryChanges());
        co_await whole;
    }
}

} // namespace quillet
