#pragma once

#include "core/Clock.h"
#include "core/InstalledInstance.h"
#include "models/ClipboardItem.h"
#include "models/SyncClipPayload.h"
#include "models/SyncRecord.h"
#include "services/HistoryEntries.h"
#include "services/HistoryStorage.h"
#include "services/HistoryStore.h"
#include "services/RemoteHistoryMerge.h"
#include "utils/ClipboardItemSelection.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

namespace quillet {

class BoardRepository;
class PreferencesStore;
class SecureStore;
class SettingsService;

// Owns the clipboard history, newest first: adds captures, pins and unpins, deletes, applies
// retention, writes the entries each change touches and tells listeners. Entries created or
// changed on this device (whichever device captured them) are published through localChange.
// Reading and writing the store is HistoryStorage's, bringing in what sync delivers
// RemoteHistoryMerge's.
class ClipboardRepository final : public QObject, public InstalledInstance<ClipboardRepository> {
    Q_OBJECT
public:
    ClipboardRepository(HistoryStore& history, PreferencesStore& preferences,
                        SecureStore& secureStore, SettingsService& settings,
                        BoardRepository& boards, const Clock& clock, QString imageFolder,
                        QObject* parent = nullptr);

    ~ClipboardRepository() override;

    // Starts reading the stored history on a worker thread, so that start-up's other steps run
    // meanwhile; initialize() starts it when nobody did.
    void beginLoading();
    // Puts the newest entries (what a window shows first) in the list as soon as they are read,
    // before the rest of the history is; initialize() then brings in the whole of it. Changes
    // asked for meanwhile wait for the whole history.
    QCoro::Task<> showNewest();
    QCoro::Task<> initialize();
    bool isLoaded() const { return m_loaded; }
    // Completes once initialize() has brought in the whole history.
    QCoro::Task<> whenLoaded();

    QList<ClipboardItem> items() const;
    // This device's identifier, kept in the keyring; read while the history loads, so it may be
    // unknown for a moment after initialize() (deviceIdReady() waits for it).
    const std::optional<QString>& deviceId() const { return m_deviceId; }
    // Completes once the device identifier has been read (or made), or at once when it is not
    // being read.
    QCoro::Task<> deviceIdReady();
    const QString& imageFolder() const { return m_imageFolder; }
    std::optional<ClipboardItem> itemById(const QString& id) const;
    // "history": the unpinned entries; any other id: the entries pinned to that board.
    ClipboardItemSelection itemsForCategory(const QString& categoryId) const;

    QCoro::Task<> addFromLocalClipboard(ClipboardItem item);
    QCoro::Task<> pinItem(QString id, QString boardId);
    QCoro::Task<> unpinItem(QString id);
    QCoro::Task<> unpinAllForBoard(QString boardId);
    // The erasures: removeItem, clearHistory and clearAll are the only ways entries are deleted
    // on the user's behalf; each deletes the entries' image files, keeps their erasures with the
    // change and emits itemsErased once it is written.
    QCoro::Task<> removeItem(QString id);
    enum class ClearScope {
        Unpinned,   // every entry not pinned to a board
        Everything, // every entry, and the boards
    };
    // Answers how many entries went.
    QCoro::Task<qsizetype> clearHistory(ClearScope scope);
    // Every entry (clearHistory's Everything, and the sync engine's reset when the passphrase
    // changes, which keeps that erasure on this device).
    QCoro::Task<> clearAll();
    QCoro::Task<> applyRetention(qint64 days);
    // How many entries applyRetention(days) would remove now.
    qsizetype countExpiring(qint64 days) const;

    // Why the history cannot be saved now (its store could not be opened, read or written), or
    // none. Meanwhile the entries stay in memory; the store is tried again every little while
    // and they are saved as soon as it works.
    const std::optional<QString>& storageProblem() const { return m_storage.problem(); }
    // Tries the store again at once (public for tests).
    QCoro::Task<> retryStorage();

    // For sync: the plaintext content of an entry (an image's local path is not sent).
    SyncClipPayload payloadFor(const ClipboardItem& item) const {
        return RemoteHistoryMerge::payloadFor(item);
    }
    // For sync: an entry rebuilt from a decrypted payload and its record.
    ClipboardItem itemFromPayload(const SyncClipPayload& payload, const SyncRecord& record) const {
        return RemoteHistoryMerge::itemFromPayload(payload, record);
    }
    // Inserts an entry from another device, or replaces the local one when `updatedAt` is
    // strictly later; creates its board from the public metadata when it is missing here.
    QCoro::Task<> mergeRemoteItem(ClipboardItem item, OrderedStringMap publicMeta,
                                  DateTime updatedAt);
    using RemoteMerge = RemoteHistoryMerge::Merge;
    // mergeRemoteItem for each, in order, with one write and one notification at the end.
    QCoro::Task<> mergeRemoteItems(QList<RemoteMerge> merges);
    // The board step of a merge: creates the board named by the metadata when it is missing.
    QCoro::Task<> ensureBoardFromMeta(QString boardId, OrderedStringMap publicMeta) {
        return m_remote.ensureBoardFromMeta(std::move(boardId), std::move(publicMeta));
    }
    using RemoteRecord = RemoteHistoryMerge::Record;
    // Turns records of other devices into boards, entries and image files: missing boards are
    // made from the public metadata, images are written to the image folder, and the entries are
    // merged (newer wins) with one write and one notification.
    QCoro::Task<> applyRemoteBatch(QList<RemoteRecord> batch);

    // What a sync target acknowledged of this history, by entry id; and storing new marks.
    QHash<QString, SyncMark> syncMarks(const QString& target) {
        return m_history.readSyncMarks(target);
    }
    QCoro::Task<> recordSyncMarks(QString target, std::vector<SyncMark> marks);
    // For sync: the store beside the history (marks, erasures, full views of a target).
    HistoryStore& history() { return m_history; }
    // For sync: entries erased on another device go here too, without being erased again.
    QCoro::Task<> removeErasedElsewhere(QStringList ids);

    // Writes a downloaded image as "<id>.png" in the image folder and returns its path. An id
    // that is not a plain file name is refused (an Argument error) and nothing is written.
    QString saveSyncedImage(const QString& id, QByteArrayView bytes) {
        return m_remote.saveSyncedImage(id, bytes);
    }

Q_SIGNALS:
    void changed();
    // An entry added or changed on this device; delivered after the operation that made it.
    void localChange(const ClipboardItem& item);
    void deviceIdKnown();
    // The user removed these entries here (removeItem, clearHistory, clearAll): delivered after
    // the history kept their erasures, for sync to erase them everywhere.
    void itemsErased(const QStringList& ids);
    // The whole history is in (initialize() completed).
    void historyLoaded();

private:
    QCoro::Task<> obtainDeviceId();
    // Completes once a list that holds only the newest entries has been replaced by the whole
    // history; at once otherwise.
    QCoro::Task<> wholeHistory();
    QCoro::Task<> updateItem(QString id, std::function<ClipboardItem(const ClipboardItem&)> change);
    // Whether retention of `days` removes an entry, as of now.
    std::function<bool(const ClipboardItem&)> expiresUnder(qint64 days) const;
    void publish(const ClipboardItem& item);
    QCoro::Task<> persist(HistoryChanges changes) { return m_storage.write(std::move(changes)); }
    QCoro::Task<> persistAndNotify(HistoryChanges changes);
    SyncErasure erasureOf(const ClipboardItem& item) const;
    // Deletes the image files of the entries `picks` chooses, then the entries, keeping their
    // erasures, and emits itemsErased; answers their ids.
    QCoro::Task<QStringList> erase(std::function<bool(const ClipboardItem&)> picks);
    // A change made here to an entry of another device is kept for sync with its row.
    void noteChangedHere(HistoryChanges& changes, const ClipboardItem& item) const;

    HistoryStore& m_history;
    SecureStore& m_secureStore;
    SettingsService& m_settings;
    BoardRepository& m_boards;
    const Clock& m_clock;
    QString m_imageFolder;
    HistoryEntries m_entries;
    HistoryStorage m_storage;
    RemoteHistoryMerge m_remote;
    std::optional<QString> m_deviceId;
    bool m_readingDeviceId = false;
    bool m_loaded = false;
    bool m_initializing = false;
};

} // namespace quillet
