#pragma once

#include "core/InstalledInstance.h"
#include "models/AppSettings.h"
#include "models/ClipboardItem.h"
#include "models/SyncDataExport.h"
#include "models/SyncDevice.h"
#include "models/SyncStatus.h"
#include "models/SyncWorkspace.h"
#include "sync/SyncBackendFactory.h"
#include "sync/SyncRecordFlow.h"
#include "sync/SyncUser.h"
#include "sync/WorkspaceKeyring.h"
#include "sync/crypto/CryptoService.h"
#include "sync/crypto/PassphraseStorage.h"
#include "sync/crypto/WorkspaceCipher.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <array>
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
// role objects, keeps the sign-in, runs connection cycles and publishes a status for the settings
// screen; the records' way is the record flow's. A failed step is tried again by itself after
// growing waits while sync is on and the user signed in. Notifies `changed` after every change of
// what it publishes.
class SyncEngine final : public QObject, public InstalledInstance<SyncEngine> {
    Q_OBJECT
public:
    static constexpr const char* kAppVersion = "1.0.0";
    // Bounds on what a record from the backend may carry.
    static constexpr qsizetype kMaxRecordIdChars = SyncRecordFlow::kMaxRecordIdChars;
    static constexpr qsizetype kMaxRecordTypeChars = SyncRecordFlow::kMaxRecordTypeChars;
    static constexpr qsizetype kMaxCiphertextChars = SyncRecordFlow::kMaxCiphertextChars;
    // The waits before the tries after a failure, in seconds; the last one repeats.
    static constexpr std::array<int, 6> kRetrySeconds{1, 2, 5, 10, 30, 60};
    // The wait before each try while the hosted project says it is paused or restricted.
    static constexpr int kPausedRetrySeconds = 5 * 60;

    // How the account's workspace derives its key, as last read from the backend.
    using KeyFormat = WorkspaceKeyring::KeyFormat;

    SyncEngine(SettingsService& settings, ClipboardRepository& repository, BoardRepository& boards,
               SecureStore& secureStore, const Clock& clock, QObject* parent = nullptr);
    ~SyncEngine() override;

    SyncStatus status() const { return m_status; }
    // The status in words; while a try after a failure is planned it ends with the seconds left
    // until then ("Offline \u2014 will retry in 10 s"), read from the clock at each call.
    std::optional<QString> statusMessage() const;
    const QList<SyncDevice>& connectedDevices() const { return m_devices; }
    bool isUnlocked() const { return m_key != nullptr; }
    std::optional<SyncUser> currentUser() const;
    // Entries of this device the service does not hold yet in their current version.
    int pendingCount() const { return m_flow.pendingCount(); }
    // When the next try after a failure starts; nothing while none is planned.
    const std::optional<DateTime>& nextRetryAt() const { return m_nextRetryAt; }
    KeyFormat keyFormat() const { return m_keyring.keyFormat(); }
    // In step on format 1 with a backend that keeps workspace records: strengthenEncryption may
    // run.
    bool canStrengthen() const;
    // The running or last strengthening pass: records of format 1 done, and found.
    qsizetype strengthenedCount() const { return m_keyring.strengthenedCount(); }
    qsizetype toStrengthenCount() const { return m_keyring.toStrengthenCount(); }

    QCoro::Task<> initialize();
    QCoro::Task<> signIn(QString email, QString password);
    QCoro::Task<> signOut();
    QCoro::Task<bool> configurePassphrase(QString passphrase);
    // Stores the new passphrase, then erases the history (nothing is erased when the keyring
    // refuses it) and syncs under the new key.
    QCoro::Task<bool> changePassphrase(QString passphrase);
    QCoro::Task<bool> unlockWithStoredPassphrase();
    QCoro::Task<std::optional<QString>> readStoredPassphrase();
    // Moves the account to format 2: a workspace record with a new random salt is stored, this
    // device syncs under the Argon2id key, and the records of format 1 are encrypted again in
    // the background (by whichever device of the account gets to them; a pass that stops is
    // taken up at the next connection). Every device follows when it next connects. A backend
    // that keeps no workspace records yet is an error raised here.
    QCoro::Task<> strengthenEncryption();
    QCoro::Task<> refreshConnectedDevices();
    // `progress`, when given, is told how many of the records are done, before each and at the
    // end.
    QCoro::Task<SyncDataExport>
    exportSyncedData(std::function<void(qsizetype done, qsizetype total)> progress = {});

    // The connection cycle; public for the settings screen's retry and for tests. A later
    // cycle, a sign-out or sync turned off ends a running one at its next step.
    QCoro::Task<> refreshConnection(bool forceReconnect = false, bool isRetry = false);

    // What the engine sent since it was made, for measurements.
    using Counters = SyncRecordFlow::Counters;
    const Counters& counters() const { return m_flow.counters(); }
    // Shortens the wait while the project is paused, for tests.
    void setPausedRetrySeconds(int seconds) { m_pausedRetrySeconds = seconds; }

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
    // Ends the running cycle, the record flow, the watch and any planned try.
    void stopSyncing();
    void disconnectNow();
    void adopt(SyncBackendBundle bundle, bool replaceAll);
    QCoro::Task<> initializeRoles(Roles roles, SyncBackendConfig config);
    QCoro::Task<> runCycle(quint64 generation, AppSettings settings, bool forceReconnect);
    void ensureAuthListener(SyncBackendType type);
    void onAuthState(const std::optional<SyncUser>& user);
    QCoro::Task<bool> tryRecoverExpiredSession(std::exception_ptr error);
    // A step of the connection with this generation failed: the login is renewed when the
    // service no longer took it, otherwise the next try is planned.
    QCoro::Task<> handleFailure(std::exception_ptr error, quint64 generation);
    void scheduleRetry(std::exception_ptr error);
    QString formatSyncError(std::exception_ptr error) const;
    // One service, project, account and key: what acknowledged marks are kept under.
    QString syncTarget(const QString& userId, const WorkspaceCipher& cipher) const;

    QCoro::Task<> ensureBackendsReady();
    void onSettingsChanged();
    // Unlocks with the stored passphrase when none is held yet, then runs a connection cycle.
    QCoro::Task<> unlockThenRefresh(bool forceReconnect);
    void startWatch(const QString& userId);
    bool watchIsLive() const { return m_watch && !m_watchFailed; }

    SettingsService& m_settings;
    ClipboardRepository& m_repository;
    BoardRepository& m_boards;
    const Clock& m_clock;
    PassphraseStorage m_passphrases;
    CryptoService m_crypto;
    SyncBackendFactory m_factory;
    SyncRecordFlow m_flow;
    Roles m_roles;
    std::unique_ptr<ClipWatch> m_watch;
    bool m_watchFailed = false;
    QMetaObject::Connection m_authSubscription;
    SyncStatus m_status = SyncStatus::Disconnected;
    std::optional<QString> m_statusMessage;
    std::shared_ptr<const WorkspaceKey> m_key;
    WorkspaceKeyring m_keyring;
    int m_pausedRetrySeconds = kPausedRetrySeconds;
    bool m_initialized = false;
    std::optional<SyncBackendType> m_lastBackendType;
    bool m_couldSync = false; // the settings allowed sync at the last look
    QList<SyncDevice> m_devices;
    // Every cycle, sign-out and stop takes a new generation; work of an older one ends.
    quint64 m_generation = 0;
    bool m_followedStrongerKey = false; // re-read the workspace after an Argon2id record
    QTimer m_retryTimer;
    int m_retryAttempt = 0;
    std::optional<DateTime> m_nextRetryAt;
};

} // namespace quillet
