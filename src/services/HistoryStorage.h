#pragma once

#include "models/ClipboardItem.h"
#include "services/HistoryStore.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QTimer;

namespace quillet {

class HistoryEntries;
class PreferencesStore;

// Reads and writes the history in memory (HistoryEntries) for ClipboardRepository: reads the
// stored entries on worker threads (the newest ones first, in a short read of their own), brings
// in the list an earlier version kept in the preferences, and writes each change. While the store
// cannot be read or written the entries wait in memory, the store is tried again every little
// while, and the whole list is written once it works.
class HistoryStorage final : public QObject {
    Q_OBJECT
public:
    HistoryStorage(HistoryStore& history, PreferencesStore& preferences, HistoryEntries& entries,
                   QObject* parent = nullptr);
    ~HistoryStorage() override;

    // Starts reading the stored history on a worker thread; does nothing when a read runs.
    void beginLoading();
    // The newest entries as soon as they are read; nothing when no read was begun or they were
    // taken already.
    QCoro::Task<QList<ClipboardItem>> takeNewest();
    // Waits for the whole history (starting its read when nobody did), puts it in the list in
    // place of what it holds, and imports the earlier version's list and drops its sample entries.
    QCoro::Task<> loadWhole();

    // Writes a change of the list; a failure is kept as the storage problem, not thrown.
    QCoro::Task<> write(HistoryChanges changes);
    // Records that the whole history was erased, for a store whose entries are not in memory:
    // once it is read, what it held is erased too.
    void noteCleared() { m_clearedUnread = m_storeUnread; }

    // Why the history cannot be saved now, or none.
    const std::optional<QString>& problem() const { return m_problem; }
    // Tries the store again at once.
    QCoro::Task<> retry();

    // Whether an id is one of the sample entries of the earliest versions.
    static bool isLegacySeedId(const QString& id);
    // Deletes an image entry's file when it exists; a failure is a QuilletError of kind Storage.
    static void deleteImageFile(const ClipboardItem& item);

Q_SIGNALS:
    // The list or the storage problem changed.
    void changed();

private:
    struct Loaded {
        QList<ClipboardItem> items;
        int unreadable = 0;
        std::optional<QString> error;
    };
    Loaded readStored();
    QList<ClipboardItem> readNewest();
    void adoptLoaded(Loaded loaded);
    void loadItems() { adoptLoaded(readStored()); }
    QCoro::Task<> importLegacyList();
    QCoro::Task<> removeLegacyList();
    QCoro::Task<> clearLegacySeedData();
    void setProblem(std::optional<QString> problem);

    HistoryStore& m_history;
    PreferencesStore& m_preferences;
    HistoryEntries& m_entries;
    bool m_writeFailureLogged = false;
    // The earlier version's list, newest first, while its import has not been written: the next
    // write of the history carries it first.
    std::optional<std::vector<ClipboardItem>> m_pendingImport;
    std::optional<QFuture<QList<ClipboardItem>>> m_newest;
    std::optional<QFuture<Loaded>> m_loading;
    std::optional<QString> m_problem;
    bool m_storeUnread = false;   // the store could not be read: its entries are not in memory
    bool m_storeBehind = false;   // a write failed: memory holds changes that the store lacks
    bool m_clearedUnread = false; // the history was erased while the store was unread
    QTimer* m_retryTimer = nullptr;
};

} // namespace quillet
