#pragma once

#include "core/InstalledInstance.h"
#include "models/AppSettings.h"
#include "models/ClipboardItem.h"
#include "models/SyncDataExport.h"
#include "models/SyncDevice.h"
#include "models/SyncStatus.h"
#include "sync/SyncBackendFactory.h"
#include "sync/SyncUser.h"
#include "sync/crypto/CryptoService.h"
#include "sync/crypto/PassphraseStorage.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quillet {

class BoardRepository;

class ClipboardRepository;
class Clock;
class ClipWatch;
class SecureStore;
class SettingsService;

// Multi-device sync: decides when the device may sync, holds the workspace key and the backend's
// role objects, keeps the sign-in, runs connection cycles, moves records both ways and publishes
// a status for the settings screen. Notifies `changed` after every change of what it publishes.
class SyncEngine final : public QObject, public InstalledInstance<SyncEngine> {
    Q_OBJECT
public:
    static constexpr const char* kAppVersion = "1.0.0";
    // Bounds on what a record from the backend may carry.
    static constexpr qsizetype kMaxRecordIdChars = 200;
    static constexpr qsizetype kMaxRecordTypeChars = 32;
    static constexpr qsizetype kMaxCiphertextChars = 200LL * 1024 * 1024;

    SyncEngine(SettingsService& settings, ClipboardRepository& repository, BoardRepository& boards,
               SecureStore& secureStore, const Clock& clock, QObject* parent = nullptr);
    ~SyncEngine() override;

    SyncStatus status() const { return m_status; }
    const std::optional<QString>& statusMessage() const { return m_statusMessage; }
    const QList<SyncDevice>& connectedDevices() const { return m_devices; }
    bool isUnlocked() const { return m_key != nullptr; }
    std::optional<SyncUser> currentUser() const;

    QCoro::Task<> initialize();
    QCoro::Task<> signIn(QString email, QString password);
    QCoro::Task<> signOut();
    QCoro::Task<bool> configurePassphrase(QString passphrase);
    QCoro::Task<bool> changePassphrase(QString passphrase);
    QCoro::Task<bool> unlockWithStoredPassphrase();
    QCoro::Task<std::optional<QString>> readStoredPassphrase();
    QCoro::Task<> refreshConnectedDevices();
    // `progress`, when given, is told how many of the records are done, before each and at the
    // end.
    QCoro::Task<SyncDataExport>
    exportSyncedData(std::function<void(qsizetype done, qsizetype total)> progress = {});
    QCoro::Task<> pushItem(ClipboardItem item);

    // The connection cycle; public for the settings screen's retry and for tests.
    QCoro::Task<> refreshConnection(bool forceReconnect = false, bool isRetry = false);

    // What the engine sent since it was made, for measurements.
    struct Counters {
        int blobUploads = 0;
        int recordsPushed = 0;
        int recordsDecrypted = 0;
    };
    const Counters& counters() const { return m_counters; }

Q_SIGNALS:
    void changed();

private:
    struct Roles {
        std::shared_ptr<SyncAuthProvider> auth;
        std::shared_ptr<SyncBackend> backend;
        std::shared_ptr<BlobStorageBackend> blobs;
    };

    bool canSync() const;
    void setStatus(SyncStatus status, std::optional<QString> message = std::nullopt);
    void disconnectNow();
    void adopt(SyncBackendBundle bundle, bool replaceAll);
    QCoro::Task<> initializeRoles(Roles roles, SyncBackendConfig config);
    void ensureAuthListener(SyncBackendType type);
    void onAuthState(const std::optional<SyncUser>& user);
    QCoro::Task<bool> tryRecoverExpiredSession(std::exception_ptr error);
    QCoro::Task<> handleSyncError(std::exception_ptr error);
    QString formatSyncError(std::exception_ptr error) const;
    QCoro::Task<> ensureBackendsReady();
    void onSettingsChanged();
    // Unlocks with the stored passphrase when none is held yet, then runs a connection cycle.
    QCoro::Task<> unlockThenRefresh(bool forceReconnect);
    void onLocalItemAdded(const ClipboardItem& item);

    // Record flow.
    QCoro::Task<std::optional<QString>> uploadImageBlob(ClipboardItem item, QString userId,
                                                        std::shared_ptr<const WorkspaceKey> key,
                                                        std::shared_ptr<BlobStorageBackend> blobs);
    QCoro::Task<SyncRecord> buildRecord(ClipboardItem item, QString userId,
                                        std::shared_ptr<const WorkspaceKey> key,
                                        std::shared_ptr<BlobStorageBackend> blobs);
    QCoro::Task<OrderedStringMap> publicMetaFor(ClipboardItem item);
    QCoro::Task<> pushLocalItems();
    QCoro::Task<> pullRemoteClips(QString userId);
    void startWatch(const QString& userId);
    QCoro::Task<> handleRemoteRecords(QList<SyncRecord> records);
    QCoro::Task<> mergeRemoteRecords(QList<SyncRecord> records);
    // The entry of a record from another device; nothing for a record it cannot be built from.
    QCoro::Task<std::optional<ClipboardItem>> remoteEntry(SyncRecord record,
                                                          std::shared_ptr<const WorkspaceKey> key);
    QCoro::Task<std::optional<QByteArray>>
    downloadImageBytes(SyncRecord record, std::shared_ptr<const WorkspaceKey> key);
    QCoro::Task<> applyRemoteRetention(AppSettings settings);
    // The key under which an image blob counts as uploaded: project, user, entry and file.
    QString uploadedBlobKey(const QString& userId, const ClipboardItem& item) const;

    SettingsService& m_settings;
    ClipboardRepository& m_repository;
    BoardRepository& m_boards;
    const Clock& m_clock;
    PassphraseStorage m_passphrases;
    CryptoService m_crypto;
    SyncBackendFactory m_factory;
    Roles m_roles;
    std::unique_ptr<ClipWatch> m_watch;
    QMetaObject::Connection m_authSubscription;
    SyncStatus m_status = SyncStatus::Disconnected;
    std::optional<QString> m_statusMessage;
    std::shared_ptr<const WorkspaceKey> m_key;
    bool m_initialized = false;
    std::optional<SyncBackendType> m_lastBackendType;
    bool m_couldSync = false; // the settings allowed sync at the last look
    QList<SyncDevice> m_devices;
    // Remote deliveries are handled one at a time; only the newest waiting list matters.
    bool m_handlingRemote = false;
    std::optional<QList<SyncRecord>> m_pendingRemote;
    // Image blobs this process uploaded (uploadedBlobKey → blob path); not uploaded twice.
    QHash<QString, QString> m_uploadedBlobs;
    Counters m_counters;
};

} // namespace quillet
