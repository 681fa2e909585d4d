/*
 * Drives the sync connection. refreshConnection() checks the settings and the key, bumps
 * m_generation and runs runCycle(). runCycle() builds and initializes the backend roles, checks
 * the login, obtains the workspace cipher, begins the record flow, registers the device, pulls or
 * follows, pushes and starts a clip watch. m_generation is the shared guard: each awaited step
 * compares it with the cycle's own number, and stopSyncing() or a newer cycle increments it so
 * older work stops. Failures pass through handleFailure(), which renews an expired login or plans
 * a retry with a growing wait, or a long paused wait. The passphrase methods derive m_key and then
 * start a cycle.
 */
#include "sync/SyncEngine.h"

#include "core/Clock.h"
#include "core/PlatformLabels.h"
#include "core/QuilletError.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"
#include "services/SettingsService.h"
#include "sync/ClipWatch.h"
#include "sync/supabase/SupabaseSession.h"

#include <QCryptographicHash>
#include <QPointer>

#include <algorithm>

namespace quillet {
namespace {

QuilletError stateError(const char* message) {
    return QuilletError(QuilletError::Kind::State, QString::fromUtf8(message));
}

// The service could not be reached at all (as opposed to an answer refusing something).
bool isOffline(std::exception_ptr error) {
    // Only QuilletError codes network and timeout count as offline. Any other exception, including
    // types not derived from QuilletError, reports false.
    try {
        std::rethrow_exception(error);
    } catch (const QuilletError& e) {
        return e.code() == QLatin1String("network") || e.code() == QLatin1String("timeout");
    } catch (...) {
    }
    return false;
}

// The platform's answer about the project itself (paused, restricted): what the status says.
std::optional<QString> projectStateOf(std::exception_ptr error) {
    try {
        // Only std::exception types are examined; anything else gives no project state.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return supabaseProjectStateMessage(e);
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

SyncEngine::SyncEngine(SettingsService& settings, ClipboardRepository& repository,
                       BoardRepository& boards, SecureStore& secureStore, const Clock& clock,
                       QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_repository(repository)
    , m_boards(boards)
    , m_clock(clock)
    , m_passphrases(secureStore)
    , m_flow(repository, boards, clock)
    , m_keyring(m_passphrases) {
    // Single-shot, so each plan fires once. The timeout clears the deadline and runs a cycle
    // flagged as a retry, which shows Retrying….
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        m_nextRetryAt.reset();
        refreshConnection(false, true);
    });
    connect(&m_flow, &SyncRecordFlow::changed, this, &SyncEngine::changed);
    connect(&m_keyring, &WorkspaceKeyring::changed, this, &SyncEngine::changed);
    // Strengthened elsewhere while this device is connected: its watch would go on delivering
    // records it cannot read, and it would write the weaker format, until its next connection.
    // The workspace is read again at once; only once, should it still read as passphrase-only
    // (its record removed by hand), so that every delivery does not start another connection.
    connect(
        &m_flow, &SyncRecordFlow::strongerKeyWritten, this,
        [this](quint64 generation) {
            // Events from an older generation are ignored. The flag is cleared in runCycle only
            // once the cipher has an Argon2id key.
            if (generation != m_generation || m_followedStrongerKey)
                return;
            m_followedStrongerKey = true;
            qInfo("The account's encryption was strengthened on another device; reading its "
                  "workspace again");
            refreshConnection();
        },
        Qt::QueuedConnection);
    // Flow failures carry their own generation, so handleFailure ignores one from a session that
    // has already been replaced.
    m_flow.setFailureHandler([this](std::exception_ptr error, quint64 generation) {
        handleFailure(std::move(error), generation);
    });
}

SyncEngine::~SyncEngine() {
    // The auth connection is a stored handle outside the engine's own signal bookkeeping, so it is
    // cut explicitly.
    QObject::disconnect(m_authSubscription);
}

std::optional<SyncUser> SyncEngine::currentUser() const {
    if (!m_roles.auth)
        return std::nullopt;
    try {
        // The provider may throw before it is ready; that is reported as no user instead of an
        // error.
        return m_roles.auth->currentUser();
    } catch (const QuilletError&) {
        return std::nullopt; // a provider whose backend is not ready knows nobody
    }
}

std::optional<QString> SyncEngine::statusMessage() const {
    // Returned unchanged unless it is an error with a planned retry. In that case the time left is
    // rounded up to whole seconds, with at least 1. Example: 2.3 s left gives (2 300 000 + 999
    // 999) / 1 000 000 = 3 s; a deadline already past gives 1 s.
    if (m_status != SyncStatus::Error || !m_nextRetryAt || !m_statusMessage)
        return m_statusMessage;
    const qint64 left =
        m_nextRetryAt->microsecondsSinceEpoch() - m_clock.nowUtc().microsecondsSinceEpoch();
    const qint64 seconds = std::max<qint64>(1, (left + 999'999) / 1'000'000);
    return tr("%1 — will retry in %n s", nullptr, static_cast<int>(seconds)).arg(*m_statusMessage);
}

bool SyncEngine::canStrengthen() const {
    // Only a passphrase-format workspace, on a backend that keeps key records, while in step.
    return keyFormat() == KeyFormat::Passphrase && m_keyring.backendKeepsRecords() &&
           m_status == SyncStatus::Synced;
}

bool SyncEngine::canSync() const {
    // Only the Supabase type with a derived key allows a cycle. Any other configured type counts
    // as unable to sync.
    const AppSettings& settings = m_settings.settings();
    return settings.canUseSync() && settings.syncBackendType == SyncBackendType::Supabase &&
           m_key != nullptr;
}

void SyncEngine::setStatus(SyncStatus status, std::optional<QString> message) {
    m_status = status;
    // While in step, the line says which images stayed behind for the project's upload limit.
    const qsizetype oversized = m_flow.oversizedImageCount();
    // An explicit message wins; the oversized-image note only fills an otherwise empty Synced
    // status.
    if (!message && status == SyncStatus::Synced && oversized > 0) {
        message = oversized == 1
                      ? QStringLiteral("1 image is larger than the project's upload limit and "
                                       "synced without its picture.")
                      : QStringLiteral("%1 images are larger than the project's upload limit and "
                                       "synced without their pictures.")
                            .arg(oversized);
    }
    m_statusMessage = std::move(message);
    Q_EMIT changed();
}

void SyncEngine::stopSyncing() {
    // The generation is bumped first, so running cycles, flow work and keyring work all see
    // themselves as stale after their next await. The device list and the status are left to the
    // caller.
    ++m_generation;
    m_flow.end();
    m_watch.reset();
    m_watchFailed = false;
    m_retryTimer.stop();
    m_retryAttempt = 0;
    m_nextRetryAt.reset();
}

void SyncEngine::disconnectNow() {
    stopSyncing();
    m_devices.clear();
    setStatus(SyncStatus::Disconnected);
}

void SyncEngine::adopt(SyncBackendBundle bundle, bool replaceAll) {
    // Without replaceAll, only empty roles are filled: objects already present stay, and the
    // matching parts of the fresh bundle are discarded. With replaceAll, every role is replaced,
    // and the old auth connection is dropped because it belonged to the old provider.
    if (replaceAll || !m_roles.auth) {
        if (m_roles.auth)
            QObject::disconnect(m_authSubscription);
        m_authSubscription = {};
        m_roles.auth = std::move(bundle.authProvider);
    }
    if (replaceAll || !m_roles.backend)
        m_roles.backend = std::move(bundle.backend);
    if (replaceAll || !m_roles.blobs)
        m_roles.blobs = std::move(bundle.blobStorage);
}

QCoro::Task<> SyncEngine::initializeRoles(Roles roles, SyncBackendConfig config) {
    // Backend, then blob storage, then auth, each awaited before the next begins; an error stops
    // the rest.
    auto backend = roles.backend->initialize(config);
    co_await backend;
    auto blobs = roles.blobs->initialize(config);
    co_await blobs;
    auto auth = roles.auth->initialize();
    co_await auth;
}

QCoro::Task<> SyncEngine::initialize() {
    if (m_initialized)
        co_return;
    // Set before the first await, so a second call during start-up returns at once.
    m_initialized = true;
    QPointer<SyncEngine> self(this);
    // Records carry this device's identifier, which the history reads from the keyring.
    auto deviceId = m_repository.deviceIdReady();
    co_await deviceId;
    if (!self)
        co_return;
    m_lastBackendType = m_settings.settings().syncBackendType;
    m_couldSync = m_settings.settings().canUseSync();
    // Connected only after the device identifier is ready, so local changes before that reach no
    // flow.
    connect(&m_settings, &SettingsService::changed, this, &SyncEngine::onSettingsChanged);
    connect(&m_repository, &ClipboardRepository::localChange, &m_flow,
            &SyncRecordFlow::noteLocalChange);
    connect(&m_repository, &ClipboardRepository::itemsErased, &m_flow, &SyncRecordFlow::noteErased);
    // With sync off, the status is set and no passphrase is read.
    if (!m_settings.settings().multiDeviceSyncEnabled) {
        setStatus(SyncStatus::Disconnected);
        co_return;
    }
    bool hasPassphrase = false;
    try {
        auto has = m_passphrases.hasPassphrase();
        hasPassphrase = co_await has;
    } catch (const QuilletError&) {
        // An unreadable keyring counts as no passphrase: the status asks for one.
    }
    if (!self)
        co_return;
    // Without a stored passphrase the cycle still runs, so the status can ask for one.
    if (hasPassphrase) {
        auto unlock = unlockWithStoredPassphrase();
        co_await unlock;
    } else {
        auto cycle = refreshConnection();
        co_await cycle;
    }
}

QString SyncEngine::syncTarget(const QString& userId, const WorkspaceCipher& cipher) const {
    // The key is part of it: entries pushed under another key are pushed again under this one.
    QCryptographicHash keyId(QCryptographicHash::Sha256);
    // The digest covers a fixed label and then the write key. Only the first 16 hex digits are
    // kept, one line after the project URL and the user id. A different project, account or key
    // gives a different target string.
    keyId.addData(QByteArrayView("quillet sync target key\n"));
    keyId.addData(QByteArrayView(reinterpret_cast<const char*>(cipher.writeKey().data()),
                                 qsizetype(WorkspaceKey::kSize)));
    // The URL is trimmed, so surrounding whitespace in the settings does not produce another
    // target.
    return m_settings.settings().supabaseUrl.trimmed() + QLatin1Char('\n') + userId +
           QLatin1Char('\n') + QString::fromLatin1(keyId.result().toHex().left(16));
}

QCoro::Task<> SyncEngine::refreshConnection(bool forceReconnect, bool isRetry) {
    const AppSettings settings = m_settings.settings();
    if (!settings.multiDeviceSyncEnabled) {
        disconnectNow();
        co_return;
    }
    if (!canSync()) {
        stopSyncing();
        // Each missing piece gets its own message. When sync is configured and a key exists but
        // canSync() still fails (another backend type, for instance), the status is a plain
        // Disconnected.
        if (!settings.isSyncBackendConfigured())
            setStatus(SyncStatus::Disconnected, tr("Configure a sync backend in settings"));
        else if (!m_key)
            setStatus(SyncStatus::Disconnected,
                      tr("Set an encryption passphrase in Privacy settings"));
        else
            disconnectNow();
        co_return;
    }
    // This cycle replaces any running one and any planned try.
    const quint64 generation = ++m_generation;
    m_retryTimer.stop();
    m_nextRetryAt.reset();
    setStatus(SyncStatus::Connecting,
              isRetry ? std::optional<QString>(tr("Retrying…")) : std::nullopt);
    QPointer<SyncEngine> self(this);
    std::exception_ptr failure;
    try {
        auto cycle = runCycle(generation, settings, forceReconnect);
        co_await cycle;
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the cycle that is still current handles its failure; a success or a superseded cycle
    // ends quietly.
    if (!self || generation != m_generation || !failure)
        co_return;
    auto handle = handleFailure(failure, generation);
    co_await handle;
}

QCoro::Task<> SyncEngine::runCycle(quint64 generation, AppSettings settings, bool forceReconnect) {
    QPointer<SyncEngine> self(this);
    // After every wait: the engine still exists and no later cycle, sign-out or stop came.
    const auto stale = [&self, generation] {
        return !self || generation != self->m_generation;
    };
    // create() throws for None or an unregistered type, and that error reaches refreshConnection's
    // catch and the retry path.
    SyncBackendBundle bundle = m_factory.create(settings.syncBackendType);
    // A forced reconnect replaces every role and ends the flow and the watch, since they belong to
    // the old backend objects.
    if (forceReconnect) {
        QObject::disconnect(m_authSubscription);
        m_authSubscription = {};
        adopt(std::move(bundle), true);
        m_flow.end();
        m_watch.reset();
    } else {
        adopt(std::move(bundle), false);
    }
    // Copied so the rest of this cycle uses the same role objects even if m_roles is replaced
    // meanwhile.
    const Roles roles = m_roles;
    auto init = initializeRoles(roles, settings.backendConfig());
    co_await init;
    if (stale())
        co_return;
    ensureAuthListener(settings.syncBackendType);
    const std::optional<SyncUser> user = roles.auth->currentUser();
    if (!user) {
        stopSyncing();
        setStatus(SyncStatus::Disconnected, tr("Sign in to start syncing"));
        co_return;
    }
    // A session that cannot be refreshed signs out here instead of failing the cycle, so no retry
    // is planned.
    if (settings.syncBackendType == SyncBackendType::Supabase) {
        auto refresh = refreshSupabaseSession(false);
        const bool usable = co_await refresh;
        if (stale())
            co_return;
        if (!usable) {
            stopSyncing();
            auto out = roles.auth->signOut();
            co_await out;
            if (self)
                setStatus(SyncStatus::Disconnected, tr("Session expired. Sign in again."));
            co_return;
        }
    }
    const std::optional<QString> deviceId = m_repository.deviceId();
    // Thrown as a state error, which goes through the normal failure and retry path.
    if (!deviceId)
        throw stateError("This device has no identifier yet");
    // Every device follows the workspace's format: read at each connection.
    auto keys = m_keyring.cipherFor(roles.backend, user->id, m_key, true);
    const std::shared_ptr<const WorkspaceCipher> cipher = co_await keys;
    if (stale())
        co_return;
    // Cleared once the stronger key is in use, so a later strengthening on another device is
    // followed again.
    if (cipher->argon2idKey())
        m_followedStrongerKey = false;
    m_flow.begin(
        {roles.backend, roles.blobs, user->id, syncTarget(user->id, *cipher), cipher, generation},
        settings.retentionDays);
    // Registered on each connection with the app version, the device identifier, the platform code
    // and the user.
    auto registerDevice = roles.backend->registerDevice(QString::fromLatin1(kAppVersion), *deviceId,
                                                        PlatformLabels::platformCode(), user->id);
    co_await registerDevice;
    if (stale())
        co_return;
    auto retention = m_flow.applyRemoteRetention(settings.retentionDays);
    co_await retention;
    if (stale())
        co_return;
    // A live watch delivers every change already; without one, the list is read once here.
    const bool watching = watchIsLive();
    if (!watching) {
        auto pull = m_flow.pull();
        co_await pull;
        if (stale())
            co_return;
    } else {
        auto boards = m_flow.followBoards();
        co_await boards;
        if (stale())
            co_return;
    }
    auto push = m_flow.pushPending();
    co_await push;
    if (stale())
        co_return;
    if (!watching)
        startWatch(user->id);
    // Reset on success, so the next failure starts again from the shortest wait.
    m_retryAttempt = 0;
    setStatus(SyncStatus::Synced);
    auto devices = refreshConnectedDevices();
    co_await devices;
    if (stale())
        co_return;
    // Records of format 1 left in a migrating account are encrypted again in the background.
    m_keyring.continueStrengthening(
        {roles.backend, roles.blobs, user->id, {}, cipher, generation},
        [self, generation] { return !self || generation != self->m_generation; },
        [self, generation](std::exception_ptr error) {
            if (self)
                self->handleFailure(std::move(error), generation);
        });
}

QCoro::Task<> SyncEngine::strengthenEncryption() {
    const std::optional<SyncUser> user = currentUser();
    const std::shared_ptr<SyncBackend> backend = m_roles.backend;
    // The role objects must already exist; nothing here creates or initializes them.
    if (!m_key || !user || !backend)
        throw stateError("Sign in and set your encryption passphrase first.");
    QPointer<SyncEngine> self(this);
    auto begin = m_keyring.beginStrengthening(backend, user->id);
    co_await begin;
    if (!self)
        co_return;
    // A full cycle follows, so the new format is read back like at any connection.
    auto cycle = refreshConnection();
    co_await cycle;
}

void SyncEngine::startWatch(const QString& userId) {
    // Any earlier watch is dropped first. A later delivery clears the failure flag, which shows
    // that the socket recovered.
    m_watch.reset();
    m_watchFailed = false;
    std::unique_ptr<ClipWatch> watch = m_roles.backend->watchClips(userId);
    connect(watch.get(), &ClipWatch::records, this, [this](const QList<SyncRecord>& records) {
        m_watchFailed = false;
        m_flow.deliver(records);
    });
    connect(
        watch.get(), &ClipWatch::failed, this, [this](const QString& message, const QString& code) {
            // The watch tries again by itself; the retry replaces it with a new one if it has not
            // recovered by then.
            m_watchFailed = true;
            // Passes the engine's current generation, so handleFailure never drops a watch failure
            // as stale.
            handleFailure(
                std::make_exception_ptr(QuilletError(QuilletError::Kind::Service, message, code)),
                m_generation);
        });
    m_watch = std::move(watch);
}

void SyncEngine::ensureAuthListener(SyncBackendType type) {
    // Only Supabase providers are listened to; any other type drops the subscription.
    if (type != SyncBackendType::Supabase) {
        QObject::disconnect(m_authSubscription);
        m_authSubscription = {};
        return;
    }
    // Connected once per provider. adopt() clears the handle when it replaces the provider, so the
    // new one gets connected here.
    if (m_roles.auth && !m_authSubscription) {
        m_authSubscription = connect(m_roles.auth.get(), &SyncAuthProvider::authStateChanged, this,
                                     &SyncEngine::onAuthState);
    }
}

void SyncEngine::onAuthState(const std::optional<SyncUser>& user) {
    // A signed-in user needs nothing; a sign-out stops syncing and asks to sign in.
    if (user)
        return;
    stopSyncing();
    setStatus(SyncStatus::Disconnected, tr("Sign in to start syncing"));
}

QCoro::Task<bool> SyncEngine::tryRecoverExpiredSession(std::exception_ptr error) {
    // Returns true only when the error is an expired Supabase login and the refresh renewed it. A
    // refresh that throws leaves the login as it is. A refresh that answers no stops syncing and
    // signs out, ignoring a failing sign-out.
    if (m_settings.settings().syncBackendType != SyncBackendType::Supabase)
        co_return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        if (!isSupabaseAuthExpiredError(e))
            co_return false;
    } catch (...) {
        co_return false;
    }
    QPointer<SyncEngine> self(this);
    bool renewed = false;
    try {
        auto refresh = refreshSupabaseSession(true);
        renewed = co_await refresh;
    } catch (const std::exception&) {
        // The service could not be asked: not renewed, but not refused either; the login stays
        // and the next try asks again.
        co_return false;
    }
    if (!self)
        co_return false;
    if (!renewed) {
        stopSyncing();
        if (const auto auth = m_roles.auth) {
            try {
                auto out = auth->signOut();
                co_await out;
            } catch (const std::exception&) {
            }
        }
        if (self)
            setStatus(SyncStatus::Disconnected, tr("Session expired. Sign in again."));
    }
    co_return renewed;
}

QCoro::Task<> SyncEngine::handleFailure(std::exception_ptr error, quint64 generation) {
    // Failures from older generations are ignored, so only the current cycle's failure can plan a
    // retry.
    if (generation != m_generation)
        co_return; // a later cycle or a stop took over
    QPointer<SyncEngine> self(this);
    auto recover = tryRecoverExpiredSession(error);
    const bool renewed = co_await recover;
    if (!self || generation != m_generation)
        co_return;
    if (renewed) {
        // A new login: the cycle runs again at once.
        auto again = refreshConnection(false, true);
        co_await again;
        co_return;
    }
    // No retry when sync cannot run or nobody is signed in; the status set by the cycle stays.
    if (!canSync() || !currentUser())
        co_return;
    scheduleRetry(error);
}

void SyncEngine::scheduleRetry(std::exception_ptr error) {
    if (const std::optional<QString> projectState = projectStateOf(error)) {
        // The project answers nothing until its owner restores it: the login stays, the watch
        // goes (its socket would knock every few seconds), and the next try is a long wait away.
        if (m_status == SyncStatus::Paused && m_retryTimer.isActive())
            return;
        m_watch.reset();
        m_watchFailed = false;
        m_retryTimer.stop();
        // The pause wait comes from m_pausedRetrySeconds rather than the growing table.
        m_nextRetryAt = m_clock.nowUtc().addMicroseconds(qint64(m_pausedRetrySeconds) * 1'000'000);
        m_retryTimer.start(m_pausedRetrySeconds * 1000);
        setStatus(SyncStatus::Paused, *projectState);
        return;
    }
    if (m_retryTimer.isActive())
        return; // one try is planned already; the first failure's wait stands
    // The wait grows with the attempt count and then stays at the last table entry. With a table
    // of n entries, attempts n-1, n and n+1 all use entry n-1.
    const int seconds = kRetrySeconds[static_cast<std::size_t>(
        std::min<int>(m_retryAttempt, static_cast<int>(kRetrySeconds.size()) - 1))];
    ++m_retryAttempt;
    m_nextRetryAt = m_clock.nowUtc().addMicroseconds(qint64(seconds) * 1'000'000);
    m_retryTimer.start(seconds * 1000);
    // The seconds left are added as the message is read.
    setStatus(SyncStatus::Error, isOffline(error) ? tr("Offline") : formatSyncError(error));
}

QString SyncEngine::formatSyncError(std::exception_ptr error) const {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // Supabase errors get their own wording, other backends use the generic error text, and
        // non-std exceptions read Unknown error.
        if (m_settings.settings().syncBackendType == SyncBackendType::Supabase)
            return formatSupabaseSyncError(e);
        return errorTextOf(e);
    } catch (...) {
    }
    return tr("Unknown error");
}

void SyncEngine::onSettingsChanged() {
    const SyncBackendType type = m_settings.settings().syncBackendType;
    // A change of backend type forces a full reconnect, so roles of the old type are replaced.
    const bool typeChanged = m_lastBackendType != type;
    m_lastBackendType = type;
    // Sync that becomes possible after start-up (turned on, or its project saved) needs the
    // stored passphrase, which start-up read only when sync was possible then.
    const bool couldSync = std::exchange(m_couldSync, m_settings.settings().canUseSync());
    // The stored passphrase is read only when sync has just become possible and there is no key
    // yet. Otherwise the cycle runs directly.
    if (!m_key && m_couldSync && !couldSync)
        unlockThenRefresh(typeChanged);
    else
        refreshConnection(typeChanged);
}

QCoro::Task<> SyncEngine::unlockThenRefresh(bool forceReconnect) {
    QPointer<SyncEngine> self(this);
    std::optional<QString> stored;
    try {
        auto read = m_passphrases.readPassphrase();
        stored = co_await read;
    } catch (const QuilletError&) {
        // An unreadable keyring counts as no passphrase: the status asks for one.
    }
    if (!self)
        co_return;
    // A passphrase configured meanwhile is newer than what the read found.
    if (!m_key && stored && !stored->isEmpty()) {
        m_key = std::make_shared<const WorkspaceKey>(m_crypto.deriveWorkspaceKey(*stored));
        Q_EMIT changed();
    }
    auto cycle = refreshConnection(forceReconnect);
    co_await cycle;
}

QCoro::Task<> SyncEngine::signIn(QString email, QString password) {
    QPointer<SyncEngine> self(this);
    const AppSettings settings = m_settings.settings();
    // Sync stops and the keyring is forgotten before the new roles are built. An error from
    // initialization, sign-in or storing the email reaches the caller without running a cycle.
    stopSyncing();
    m_keyring.forget(); // perhaps another account's
    adopt(m_factory.create(settings.syncBackendType), true);
    const Roles roles = m_roles;
    auto init = initializeRoles(roles, settings.backendConfig());
    co_await init;
    auto signIn = roles.auth->signIn(SyncCredentials{email, password});
    co_await signIn;
    auto store = m_settings.setSyncEmail(email);
    co_await store;
    if (!self)
        co_return;
    // Forced, so every role is rebuilt for the new login.
    auto cycle = refreshConnection(true);
    co_await cycle;
}

QCoro::Task<> SyncEngine::signOut() {
    QPointer<SyncEngine> self(this);
    // Stops first, so no cycle runs against the login being ended.
    stopSyncing();
    if (const auto auth = m_roles.auth) {
        auto out = auth->signOut();
        co_await out;
    }
    if (!self)
        co_return;
    m_keyring.forget();
    disconnectNow();
}

QCoro::Task<bool> SyncEngine::configurePassphrase(QString passphrase) {
    QPointer<SyncEngine> self(this);
    auto save = m_passphrases.savePassphrase(passphrase);
    co_await save;
    // Returns true even if the engine went away after saving, because the passphrase is already
    // stored.
    if (!self)
        co_return true;
    m_key = std::make_shared<const WorkspaceKey>(m_crypto.deriveWorkspaceKey(passphrase));
    Q_EMIT changed();
    auto cycle = refreshConnection();
    co_await cycle;
    co_return true;
}

QCoro::Task<bool> SyncEngine::changePassphrase(QString passphrase) {
    QPointer<SyncEngine> self(this);
    // The watch and the old key go first: nothing decrypted under the old key is put back into
    // the history being erased.
    const std::shared_ptr<const WorkspaceKey> oldKey = std::exchange(m_key, nullptr);
    stopSyncing();
    Q_EMIT changed();
    try {
        // Stored before anything is erased: a keyring that refuses it leaves the history whole.
        auto save = m_passphrases.savePassphrase(passphrase);
        co_await save;
    } catch (...) {
        // When the save fails, the old key comes back and syncing resumes; the error still reaches
        // the caller.
        if (self) {
            m_key = oldKey;
            refreshConnection();
        }
        throw;
    }
    if (!self)
        co_return false;
    // The records under the old passphrase stay for the devices still on it: this clearing is
    // not erased everywhere.
    m_flow.setErasesLocally(true);
    auto clear = m_repository.clearAll();
    try {
        co_await clear;
    } catch (...) {
        // Local-only erasing is switched off again whether the clearing succeeds or fails.
        if (self)
            m_flow.setErasesLocally(false);
        throw;
    }
    if (!self)
        co_return false;
    m_flow.setErasesLocally(false);
    // The new key is derived only after the history is cleared, so the next cycle fills it under
    // that key.
    m_key = std::make_shared<const WorkspaceKey>(m_crypto.deriveWorkspaceKey(passphrase));
    Q_EMIT changed();
    auto cycle = refreshConnection();
    co_await cycle;
    co_return true;
}

QCoro::Task<bool> SyncEngine::unlockWithStoredPassphrase() {
    QPointer<SyncEngine> self(this);
    auto read = m_passphrases.readPassphrase();
    const std::optional<QString> stored = co_await read;
    // False when nothing is stored or the stored passphrase is empty; no cycle runs then.
    if (!self || !stored || stored->isEmpty())
        co_return false;
    m_key = std::make_shared<const WorkspaceKey>(m_crypto.deriveWorkspaceKey(*stored));
    Q_EMIT changed();
    auto cycle = refreshConnection();
    co_await cycle;
    co_return true;
}

QCoro::Task<std::optional<QString>> SyncEngine::readStoredPassphrase() {
    return m_passphrases.readPassphrase();
}

QCoro::Task<> SyncEngine::refreshConnectedDevices() {
    const std::optional<SyncUser> user = currentUser();
    const auto backend = m_roles.backend;
    // Listed only while Synced. Otherwise the list is emptied, and changed is emitted only if it
    // had entries.
    if (!user || !backend || m_status != SyncStatus::Synced) {
        if (!m_devices.isEmpty()) {
            m_devices.clear();
            Q_EMIT changed();
        }
        co_return;
    }
    QPointer<SyncEngine> self(this);
    const QString localId = m_repository.deviceId().value_or(QString());
    try {
        auto fetch = backend->fetchDevices(user->id);
        const QList<SyncDevice> devices = co_await fetch;
        if (!self)
            co_return;
        QList<SyncDevice> marked;
        // Each device is marked as this one when its identifier matches the local one.
        for (const SyncDevice& device : devices)
            marked.append(device.copyWith(device.deviceId == localId));
        m_devices = std::move(marked);
        Q_EMIT changed();
    } catch (const std::exception&) {
        // The list stays as it was.
    }
}

QCoro::Task<> SyncEngine::ensureBackendsReady() {
    const AppSettings settings = m_settings.settings();
    if (!settings.isSyncBackendConfigured())
        throw stateError("Configure a sync backend in settings.");
    // Fills only missing roles, then initializes every present role again in the same order as a
    // cycle.
    adopt(m_factory.create(settings.syncBackendType), false);
    auto init = initializeRoles(m_roles, settings.backendConfig());
    co_await init;
}

QCoro::Task<SyncDataExport>
SyncEngine::exportSyncedData(std::function<void(qsizetype done, qsizetype total)> progress) {
    if (!m_key)
        throw stateError("Set your encryption passphrase to decrypt synced data.");
    // Captured so the export keeps using this key even if m_key changes while the backends
    // initialize.
    const auto key = m_key;
    QPointer<SyncEngine> self(this);
    auto ready = ensureBackendsReady();
    co_await ready;
    if (!self)
        throw stateError("Sync was closed");
    const Roles roles = m_roles;
    const std::optional<SyncUser> user = roles.auth->currentUser();
    if (!user)
        throw stateError("Sign in to download your synced data.");
    auto keys = m_keyring.cipherFor(roles.backend, user->id, key, false);
    const std::shared_ptr<const WorkspaceCipher> cipher = co_await keys;
    // The session passed to the export has no target and generation 0, so it is not tied to a
    // running cycle.
    auto collect = m_flow.exportData({roles.backend, roles.blobs, user->id, {}, cipher, 0},
                                     std::move(progress));
    SyncDataExport data = co_await collect;
    // The email comes from the provider's current user, not from the settings.
    data.userEmail = user->email;
    co_return data;
}

} // namespace quillet
