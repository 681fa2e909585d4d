#include "sync/SyncEngine.h"

#include "core/Clock.h"
#include "core/PlatformLabels.h"
#include "core/QuilletError.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"
#include "services/SettingsService.h"
#include "sync/ClipWatch.h"
#include "sync/supabase/SupabaseSession.h"

#include "core/PlainFileName.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <nlohmann/json.hpp>

namespace quillet {
namespace {

QuilletError stateError(const char* message) {
    return QuilletError(QuilletError::Kind::State, QString::fromUtf8(message));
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
    , m_passphrases(secureStore) {
}

SyncEngine::~SyncEngine() {
    QObject::disconnect(m_authSubscription);
}

std::optional<SyncUser> SyncEngine::currentUser() const {
    if (!m_roles.auth)
        return std::nullopt;
    try {
        return m_roles.auth->currentUser();
    } catch (const QuilletError&) {
        return std::nullopt; // a provider whose backend is not ready knows nobody
    }
}

bool SyncEngine::canSync() const {
    const AppSettings& settings = m_settings.settings();
    return settings.canUseSync() && settings.syncBackendType == SyncBackendType::Supabase &&
           m_key != nullptr;
}

void SyncEngine::setStatus(SyncStatus status, std::optional<QString> message) {
    m_status = status;
    m_statusMessage = std::move(message);
    Q_EMIT changed();
}

void SyncEngine::disconnectNow() {
    m_watch.reset();
    m_devices.clear();
    setStatus(SyncStatus::Disconnected);
}

void SyncEngine::adopt(SyncBackendBundle bundle, bool replaceAll) {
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
    m_initialized = true;
    m_lastBackendType = m_settings.settings().syncBackendType;
    m_couldSync = m_settings.settings().canUseSync();
    connect(&m_settings, &SettingsService::changed, this, &SyncEngine::onSettingsChanged);
    connect(&m_repository, &ClipboardRepository::localChange, this, &SyncEngine::onLocalItemAdded);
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
    if (hasPassphrase) {
        auto unlock = unlockWithStoredPassphrase();
        co_await unlock;
    } else {
        auto cycle = refreshConnection();
        co_await cycle;
    }
}

QCoro::Task<> SyncEngine::refreshConnection(bool forceReconnect, bool isRetry) {
    QPointer<SyncEngine> self(this);
    const AppSettings settings = m_settings.settings();
    if (!settings.multiDeviceSyncEnabled) {
        disconnectNow();
        co_return;
    }
    if (!canSync()) {
        if (!settings.isSyncBackendConfigured())
            setStatus(SyncStatus::Disconnected,
                      QStringLiteral("Configure a sync backend in settings"));
        else if (!m_key)
            setStatus(SyncStatus::Disconnected,
                      QStringLiteral("Set an encryption passphrase in Privacy settings"));
        else
            disconnectNow();
        co_return;
    }
    setStatus(SyncStatus::Connecting);
    std::exception_ptr failure;
    try {
        SyncBackendBundle bundle = m_factory.create(settings.syncBackendType);
        if (forceReconnect) {
            QObject::disconnect(m_authSubscription);
            m_authSubscription = {};
            adopt(std::move(bundle), true);
            m_watch.reset();
        } else {
            adopt(std::move(bundle), false);
        }
        const Roles roles = m_roles;
        auto init = initializeRoles(roles, settings.backendConfig());
        co_await init;
        if (!self)
            co_return;
        ensureAuthListener(settings.syncBackendType);
        const std::optional<SyncUser> user = roles.auth->currentUser();
        if (!user) {
            setStatus(SyncStatus::Disconnected, QStringLiteral("Sign in to start syncing"));
            co_return;
        }
        if (settings.syncBackendType == SyncBackendType::Supabase) {
            auto refresh = refreshSupabaseSession(false);
            const bool usable = co_await refresh;
            if (!self)
                co_return;
            if (!usable) {
                auto out = roles.auth->signOut();
                co_await out;
                if (self)
                    setStatus(SyncStatus::Disconnected,
                              QStringLiteral("Session expired. Sign in again."));
                co_return;
            }
        }
        const std::optional<QString> deviceId = m_repository.deviceId();
        if (!deviceId)
            throw stateError("This device has no identifier yet");
        auto registerDevice = roles.backend->registerDevice(
            QString::fromLatin1(kAppVersion), *deviceId, PlatformLabels::platformCode(), user->id);
        co_await registerDevice;
        auto retention = applyRemoteRetention(settings);
        co_await retention;
        auto pull = pullRemoteClips(user->id);
        co_await pull;
        if (!self)
            co_return;
        auto push = pushLocalItems();
        co_await push;
        if (!self)
            co_return;
        startWatch(user->id);
        setStatus(SyncStatus::Synced);
        auto devices = refreshConnectedDevices();
        co_await devices;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || !self)
        co_return;
    if (!isRetry) {
        auto recover = tryRecoverExpiredSession(failure);
        const bool recovered = co_await recover;
        if (!self)
            co_return;
        if (recovered) {
            auto again = refreshConnection(forceReconnect, true);
            co_await again;
            co_return;
        }
    }
    setStatus(SyncStatus::Error, formatSyncError(failure));
}

void SyncEngine::ensureAuthListener(SyncBackendType type) {
    if (type != SyncBackendType::Supabase) {
        QObject::disconnect(m_authSubscription);
        m_authSubscription = {};
        return;
    }
    if (m_roles.auth && !m_authSubscription) {
        m_authSubscription = connect(m_roles.auth.get(), &SyncAuthProvider::authStateChanged, this,
                                     &SyncEngine::onAuthState);
    }
}

void SyncEngine::onAuthState(const std::optional<SyncUser>& user) {
    if (user)
        return;
    m_watch.reset();
    setStatus(SyncStatus::Disconnected, QStringLiteral("Sign in to start syncing"));
}

QCoro::Task<bool> SyncEngine::tryRecoverExpiredSession(std::exception_ptr error) {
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
        // The service could not be asked: not renewed, but not refused either; the caller's
        // error status stands and the login stays for the next cycle.
        co_return false;
    }
    if (!self)
        co_return false;
    if (!renewed) {
        if (const auto auth = m_roles.auth) {
            try {
                auto out = auth->signOut();
                co_await out;
            } catch (const std::exception&) {
            }
        }
        if (self)
            setStatus(SyncStatus::Disconnected, QStringLiteral("Session expired. Sign in again."));
    }
    co_return renewed;
}

QCoro::Task<> SyncEngine::handleSyncError(std::exception_ptr error) {
    QPointer<SyncEngine> self(this);
    auto recover = tryRecoverExpiredSession(error);
    const bool recovered = co_await recover;
    if (!self)
        co_return;
    const std::optional<SyncUser> user = currentUser();
    if (recovered && user) {
        try {
            startWatch(user->id);
            setStatus(SyncStatus::Synced);
        } catch (...) {
            setStatus(SyncStatus::Error, formatSyncError(std::current_exception()));
        }
        co_return;
    }
    setStatus(SyncStatus::Error, formatSyncError(error));
}

QString SyncEngine::formatSyncError(std::exception_ptr error) const {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        if (m_settings.settings().syncBackendType == SyncBackendType::Supabase)
            return formatSupabaseSyncError(e);
        return errorTextOf(e);
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

void SyncEngine::onSettingsChanged() {
    const SyncBackendType type = m_settings.settings().syncBackendType;
    const bool typeChanged = m_lastBackendType != type;
    m_lastBackendType = type;
    // Sync that becomes possible after start-up (turned on, or its project saved) needs the
    // stored passphrase, which start-up read only when sync was possible then.
    const bool couldSync = std::exchange(m_couldSync, m_settings.settings().canUseSync());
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
    auto cycle = refreshConnection(true);
    co_await cycle;
}

QCoro::Task<> SyncEngine::signOut() {
    QPointer<SyncEngine> self(this);
    if (const auto auth = m_roles.auth) {
        auto out = auth->signOut();
        co_await out;
    }
    if (!self)
        co_return;
    disconnectNow();
}

QCoro::Task<bool> SyncEngine::configurePassphrase(QString passphrase) {
    QPointer<SyncEngine> self(this);
    auto save = m_passphrases.savePassphrase(passphrase);
    co_await save;
    if (!self)
        co_return true;
    m_key = std::make_shared<const WorkspaceKey>(m_crypto.deriveWorkspaceKey(passphrase));
    Q_EMIT changed();
    auto cycle = refreshConnection();
    co_await cycle;
    co_return true;
}

QCoro::Task<bool> SyncEngine::changePassphrase(QString passphrase) {
    auto clear = m_repository.clearAll();
    co_await clear;
    auto configure = configurePassphrase(std::move(passphrase));
    co_return co_await configure;
}

QCoro::Task<bool> SyncEngine::unlockWithStoredPassphrase() {
    QPointer<SyncEngine> self(this);
    auto read = m_passphrases.readPassphrase();
    const std::optional<QString> stored = co_await read;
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
    adopt(m_factory.create(settings.syncBackendType), false);
    auto init = initializeRoles(m_roles, settings.backendConfig());
    co_await init;
}

void SyncEngine::onLocalItemAdded(const ClipboardItem& item) {
    if (!m_repository.deviceId() || item.originDeviceId() != m_repository.deviceId())
        return;
    [](QPointer<SyncEngine> self, ClipboardItem entry) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            auto push = self->pushItem(std::move(entry));
            co_await push;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && self) {
            auto handle = self->handleSyncError(failure);
            co_await handle;
        }
    }(QPointer<SyncEngine>(this), item);
}

// Record flow: push, pull, watch, images and remote retention.

QCoro::Task<> SyncEngine::pushItem(ClipboardItem item) {
    if (!canSync())
        co_return;
    const std::optional<SyncUser> user = currentUser();
    if (!user || !m_repository.deviceId() || !m_key)
        co_return;
    const Roles roles = m_roles;
    auto build = buildRecord(std::move(item), user->id, m_key, roles.blobs);
    const SyncRecord record = co_await build;
    auto upsert = roles.backend->upsertClip(user->id, record);
    co_await upsert;
    ++m_counters.recordsPushed;
}

QString SyncEngine::uploadedBlobKey(const QString& userId, const ClipboardItem& item) const {
    const QFileInfo file(item.imageUrl().value_or(QString()));
    return m_settings.settings().supabaseUrl.trimmed() + QLatin1Char('\n') + userId +
           QLatin1Char('\n') + item.id() + QLatin1Char('\n') + QString::number(file.size()) +
           QLatin1Char('\n') + QString::number(file.lastModified().toMSecsSinceEpoch());
}

QCoro::Task<std::optional<QString>>
SyncEngine::uploadImageBlob(ClipboardItem item, QString userId,
                            std::shared_ptr<const WorkspaceKey> key,
                            std::shared_ptr<BlobStorageBackend> blobs) {
    const std::optional<QString>& path = item.imageUrl();
    if (!path || path->startsWith(QLatin1String("http")) || !QFile::exists(*path))
        co_return std::nullopt;
    // The same file of the same entry went up already from here: the record points at it.
    const QString doneKey = uploadedBlobKey(userId, item);
    if (const auto done = m_uploadedBlobs.constFind(doneKey); done != m_uploadedBlobs.cend())
        co_return *done;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    const QByteArray sealed = m_crypto.encryptBlob(file.readAll(), *key);
    QPointer<SyncEngine> self(this);
    auto upload = blobs->uploadEncryptedBlob(item.id(), sealed, userId);
    const QString blobPath = co_await upload;
    if (self) {
        m_uploadedBlobs.insert(doneKey, blobPath);
        ++m_counters.blobUploads;
    }
    co_return blobPath;
}

QCoro::Task<OrderedStringMap> SyncEngine::publicMetaFor(ClipboardItem item) {
    OrderedStringMap meta = item.publicMeta();
    if (!item.boardId())
        co_return meta;
    if (!m_boards.isLoaded()) {
        auto load = m_boards.initialize();
        co_await load;
    }
    if (const auto board = m_boards.boardById(*item.boardId())) {
        meta.emplace_back(QStringLiteral("boardLabel"), board->label());
        meta.emplace_back(QStringLiteral("boardColor"), QString::number(board->color()));
    }
    co_return meta;
}

QCoro::Task<SyncRecord> SyncEngine::buildRecord(ClipboardItem item, QString userId,
                                                std::shared_ptr<const WorkspaceKey> key,
                                                std::shared_ptr<BlobStorageBackend> blobs) {
    SyncRecord record;
    if (item.type() == ClipboardItemType::Image && item.imageUrl()) {
        auto upload = uploadImageBlob(item, userId, key, blobs);
        record.blobPath = co_await upload;
    }
    record.ciphertext = m_crypto.encryptPayload(m_repository.payloadFor(item), *key);
    record.id = item.id();
    record.originDeviceId = m_repository.deviceId().value_or(QString());
    record.createdAt = item.createdAt();
    record.updatedAt = m_clock.nowUtc();
    record.type = clipboardItemTypeName(item.type());
    auto meta = publicMetaFor(item);
    record.publicMeta = co_await meta;
    co_return record;
}

QCoro::Task<> SyncEngine::pushLocalItems() {
    const std::optional<QString> deviceId = m_repository.deviceId();
    const std::optional<SyncUser> user = currentUser();
    if (!deviceId || !canSync() || !user)
        co_return;
    QPointer<SyncEngine> self(this);
    const Roles roles = m_roles;
    const auto key = m_key;
    std::exception_ptr failure;
    try {
        // Every entry of this device goes up again with a fresh update time, in batches.
        QList<SyncRecord> records;
        const QList<ClipboardItem> items = m_repository.items();
        for (const ClipboardItem& item : items) {
            if (item.originDeviceId() != deviceId)
                continue;
            auto build = buildRecord(item, user->id, key, roles.blobs);
            records.append(co_await build);
            if (!self)
                co_return;
        }
        auto upsert = roles.backend->upsertClips(user->id, records);
        co_await upsert;
        if (self)
            m_counters.recordsPushed += static_cast<int>(records.size());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self) {
        auto handle = handleSyncError(failure);
        co_await handle;
    }
}

QCoro::Task<> SyncEngine::pullRemoteClips(QString userId) {
    const auto backend = m_roles.backend;
    auto fetch = backend->fetchAllClips(userId);
    QList<SyncRecord> records = co_await fetch;
    auto handle = handleRemoteRecords(std::move(records));
    co_await handle;
}

void SyncEngine::startWatch(const QString& userId) {
    m_watch.reset();
    std::unique_ptr<ClipWatch> watch = m_roles.backend->watchClips(userId);
    connect(watch.get(), &ClipWatch::records, this,
            [this](const QList<SyncRecord>& records) { handleRemoteRecords(records); });
    connect(watch.get(), &ClipWatch::failed, this, [this](const QString& message) {
        handleSyncError(
            std::make_exception_ptr(QuilletError(QuilletError::Kind::Service, message)));
    });
    m_watch = std::move(watch);
}

QCoro::Task<> SyncEngine::handleRemoteRecords(QList<SyncRecord> records) {
    if (m_handlingRemote) {
        // Each delivery is the whole list: the newest one waiting replaces an older one.
        m_pendingRemote = std::move(records);
        co_return;
    }
    QPointer<SyncEngine> self(this);
    m_handlingRemote = true;
    std::optional<QList<SyncRecord>> next = std::move(records);
    while (next) {
        auto merge = mergeRemoteRecords(std::move(*next));
        co_await merge;
        if (!self)
            co_return;
        next = std::exchange(m_pendingRemote, std::nullopt);
    }
    m_handlingRemote = false;
}

QCoro::Task<> SyncEngine::mergeRemoteRecords(QList<SyncRecord> records) {
    const std::optional<QString> deviceId = m_repository.deviceId();
    const auto key = m_key;
    if (!deviceId || !key || !currentUser())
        co_return;
    QPointer<SyncEngine> self(this);
    // What the merge would keep is known before any decryption: a record not newer than the
    // local copy changes nothing but, perhaps, a missing board.
    QHash<QString, DateTime> local;
    const QList<ClipboardItem> items = m_repository.items();
    local.reserve(items.size());
    for (const ClipboardItem& item : items)
        local.insert(item.id(), item.updatedAt().value_or(item.createdAt()));
    QList<ClipboardRepository::RemoteMerge> merges;
    for (const SyncRecord& record : std::as_const(records)) {
        if (record.originDeviceId == *deviceId)
            continue;
        if (const auto it = local.constFind(record.id);
            it != local.cend() && !it->isBefore(record.updatedAt)) {
            const auto boardId = std::find_if(
                record.publicMeta.begin(), record.publicMeta.end(),
                [](const auto& pair) { return pair.first == QLatin1String("boardId"); });
            if (boardId != record.publicMeta.end() && !m_boards.boardById(boardId->second)) {
                auto board = m_repository.ensureBoardFromMeta(boardId->second, record.publicMeta);
                co_await board;
            }
            continue;
        }
        try {
            auto entry = remoteEntry(record, key);
            std::optional<ClipboardItem> item = co_await entry;
            if (item)
                merges.append({std::move(*item), record.publicMeta, record.updatedAt});
        } catch (const std::exception&) {
            // Undecryptable, damaged or unusable: skipped, tried again at the next delivery.
        }
        if (!self)
            co_return;
    }
    auto merge = m_repository.mergeRemoteItems(std::move(merges));
    co_await merge;
}

QCoro::Task<std::optional<ClipboardItem>>
SyncEngine::remoteEntry(SyncRecord record, std::shared_ptr<const WorkspaceKey> key) {
    // A record comes from outside: its id becomes a file name and its sizes are bounded.
    if (!isPlainFileName(record.id) || record.id.size() > kMaxRecordIdChars ||
        record.type.size() > kMaxRecordTypeChars ||
        record.ciphertext.size() > kMaxCiphertextChars) {
        co_return std::nullopt;
    }
    const SyncClipPayload payload = m_crypto.decryptPayload(record.ciphertext, *key);
    ++m_counters.recordsDecrypted;
    ClipboardItemFields fields = m_repository.itemFromPayload(payload, record).fields();
    // An entry from elsewhere points at no file of this machine but its own downloaded image.
    if (fields.type == ClipboardItemType::Image ||
        (fields.imageUrl && !fields.imageUrl->startsWith(QLatin1String("https://")) &&
         !fields.imageUrl->startsWith(QLatin1String("http://")))) {
        fields.imageUrl.reset();
    }
    if (record.type == QLatin1String("image") && record.blobPath) {
        auto download = downloadImageBytes(record, key);
        const std::optional<QByteArray> bytes = co_await download;
        if (bytes)
            fields.imageUrl = m_repository.saveSyncedImage(record.id, *bytes);
    }
    co_return ClipboardItem(std::move(fields));
}

QCoro::Task<std::optional<QByteArray>>
SyncEngine::downloadImageBytes(SyncRecord record, std::shared_ptr<const WorkspaceKey> key) {
    if (!record.blobPath)
        co_return std::nullopt;
    const auto blobs = m_roles.blobs;
    if (!blobs)
        co_return std::nullopt;
    auto download = blobs->downloadEncryptedBlob(*record.blobPath);
    const QByteArray sealed = co_await download;
    co_return m_crypto.decryptBlob(sealed, *key);
}

QCoro::Task<> SyncEngine::applyRemoteRetention(AppSettings settings) {
    if (settings.retentionDays < 0)
        co_return;
    constexpr qint64 kMicrosPerDay = 86'400'000'000LL;
    const DateTime cutoff =
        m_clock.nowUtc().addMicroseconds(-settings.retentionDays * kMicrosPerDay);
    const std::optional<SyncUser> user = currentUser();
    const auto backend = m_roles.backend;
    if (!user || !backend)
        co_return;
    auto remove = backend->deleteExpired(user->id, cutoff);
    co_await remove;
}

QCoro::Task<SyncDataExport>
SyncEngine::exportSyncedData(std::function<void(qsizetype done, qsizetype total)> progress) {
    if (!m_key)
        throw stateError("Set your encryption passphrase to decrypt synced data.");
    const auto key = m_key;
    auto ready = ensureBackendsReady();
    co_await ready;
    const Roles roles = m_roles;
    const std::optional<SyncUser> user = roles.auth->currentUser();
    if (!user)
        throw stateError("Sign in to download your synced data.");
    auto fetch = roles.backend->fetchAllClips(user->id);
    const QList<SyncRecord> records = co_await fetch;
    SyncDataExport data;
    qsizetype done = 0;
    for (const SyncRecord& record : std::as_const(records)) {
        if (progress)
            progress(done++, records.size());
        try {
            const SyncClipPayload payload = m_crypto.decryptPayload(record.ciphertext, *key);
            const ClipboardItem item = m_repository.itemFromPayload(payload, record);
            std::optional<QByteArray> image;
            if (record.type == QLatin1String("image") && record.blobPath) {
                if (!isPlainFileName(record.id))
                    throw stateError("unusable record id");
                auto download = downloadImageBytes(record, key);
                image = co_await download;
            }
            nlohmann::ordered_json clip = item.toJson();
            clip.erase("imageUrl");
            clip["updatedAt"] = record.updatedAt.toUtc().toIsoUtf8();
            clip["originDeviceId"] = record.originDeviceId.toStdString();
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
    data.userEmail = user->email;
    co_return data;
}

} // namespace quillet
