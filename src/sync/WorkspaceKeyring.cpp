/*
 * Reads the account's workspace through the backend and turns it, with the passphrase key, into
 * one WorkspaceCipher, reusing the Argon2id derivation and the cipher while their inputs stay the
 * same. cipherFor runs at each connection: it may first create a format-2 workspace for an account
 * without records, then sets m_read, m_kept and m_workspace, which keyFormat reads.
 * beginStrengthening stores a migrating record; continueStrengthening later runs the migration
 * pass in the background and clears the migrating flag once the pass went through.
 */
#include "sync/WorkspaceKeyring.h"

#include "core/QuilletError.h"
#include "sync/crypto/CryptoService.h"
#include "sync/crypto/PassphraseStorage.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace quillet {
namespace {

QuilletError stateError(const char* message) {
    return QuilletError(QuilletError::Kind::State, QString::fromUtf8(message));
}

Argon2id::Parameters parametersOf(const SyncWorkspace& workspace) {
    return {workspace.memoryKiB, workspace.iterations, workspace.parallelism};
}

} // namespace

WorkspaceKeyring::WorkspaceKeyring(PassphraseStorage& passphrases, QObject* parent)
    : QObject(parent)
    , m_passphrases(passphrases) {
    // Migration progress is forwarded as changed, so readers of the strengthened counts refresh.
    connect(&m_migration, &WorkspaceMigration::progressed, this, &WorkspaceKeyring::changed);
}

WorkspaceKeyring::KeyFormat WorkspaceKeyring::keyFormat() const {
    // Unknown until cipherFor has read the workspace; no record, or a record of another format,
    // means Passphrase.
    if (!m_read)
        return KeyFormat::Unknown;
    if (!m_workspace || !m_workspace->isArgon2id())
        return KeyFormat::Passphrase;
    return m_workspace->migrating ? KeyFormat::Strengthening : KeyFormat::Argon2id;
}

// Only what is known of the workspace is cleared; m_derived and m_cipher stay, and cipherFor
// reuses them only when their keys and inputs match.
void WorkspaceKeyring::forget() {
    m_read = false;
    m_kept = false;
    m_workspace.reset();
}

SyncWorkspace WorkspaceKeyring::newArgon2idWorkspace(bool migrating) {
    SyncWorkspace workspace;
    workspace.keyFormat = SyncWorkspace::kArgon2idFormat;
    workspace.salt = CryptoService::randomBytes(CryptoService::kSaltSize);
    workspace.memoryKiB = CryptoService::kArgon2idParameters.memoryKiB;
    workspace.iterations = CryptoService::kArgon2idParameters.iterations;
    workspace.parallelism = CryptoService::kArgon2idParameters.parallelism;
    workspace.migrating = migrating;
    return workspace;
}

QCoro::Task<std::shared_ptr<const WorkspaceCipher>>
WorkspaceKeyring::cipherFor(std::shared_ptr<SyncBackend> backend, QString userId,
                            std::shared_ptr<const WorkspaceKey> passphraseKey, bool mayCreate) {
    // Each await may outlive the keyring; self turns null then, and the checks after the awaits
    // end the coroutine.
    QPointer<WorkspaceKeyring> self(this);
    auto fetch = backend->fetchWorkspace(userId);
    SyncBackend::WorkspaceAnswer answer = co_await fetch;
    // A new account starts strong; one with records keeps its format until the user
    // strengthens it (devices of an earlier version may still read it).
    if (self && mayCreate && answer.kept && !answer.workspace) {
        auto used = backend->hasClips(userId);
        const bool hasRecords = co_await used;
        if (self && !hasRecords) {
            auto create = backend->createWorkspace(userId, newArgon2idWorkspace(false));
            answer.workspace = co_await create;
        }
    }
    if (!self)
        throw stateError("Sync was closed");
    // Stays null for a workspace of format 1 or none, which gives a cipher holding only the
    // passphrase key.
    std::shared_ptr<const WorkspaceKey> argon2idKey;
    if (answer.workspace && answer.workspace->isArgon2id()) {
        const SyncWorkspace& workspace = *answer.workspace;
        // The passphrase key is compared by pointer, so a new key object, even one made from the
        // same passphrase, leads to a new derivation.
        if (m_derived && m_derived->salt == workspace.salt &&
            m_derived->parameters == parametersOf(workspace) &&
            m_derived->passphraseKey == passphraseKey) {
            argon2idKey = m_derived->key;
        } else {
            auto derivation = derive(workspace);
            argon2idKey = co_await derivation;
            if (!self)
                throw stateError("Sync was closed");
            m_derived =
                DerivedKey{workspace.salt, parametersOf(workspace), passphraseKey, argon2idKey};
        }
    }
    // Computed before the members are overwritten: changed is emitted on the first read, or when
    // kept or the workspace differ from what was held.
    const bool changedNow = !m_read || m_kept != answer.kept || m_workspace != answer.workspace;
    m_read = true;
    m_kept = answer.kept;
    m_workspace = std::move(answer.workspace);
    // The same keys keep the same cipher, so that work of the session goes on with it.
    if (!m_cipher || m_cipher->passphraseKey() != passphraseKey ||
        m_cipher->argon2idKey() != argon2idKey)
        m_cipher = std::make_shared<const WorkspaceCipher>(passphraseKey, argon2idKey);
    if (changedNow)
        Q_EMIT changed();
    co_return m_cipher;
}

QCoro::Task<std::shared_ptr<const WorkspaceKey>> WorkspaceKeyring::derive(SyncWorkspace workspace) {
    auto read = m_passphrases.readPassphrase();
    std::optional<QString> passphrase = co_await read;
    if (!passphrase || passphrase->isEmpty())
        throw stateError("Set an encryption passphrase in Privacy settings");
    // A quarter of a second and 64 MiB: on a worker thread, not the event loop.
    QFuture<std::shared_ptr<const WorkspaceKey>> derivation =
        QtConcurrent::run([secret = std::move(*passphrase), salt = workspace.salt,
                           parameters = parametersOf(workspace)] {
            return std::make_shared<const WorkspaceKey>(
                CryptoService::deriveArgon2idKey(secret, salt, parameters));
        });
    // The lambda owns its own passphrase, salt and parameters, so the worker does not reach into
    // the coroutine's frame while it waits.
    co_return co_await derivation;
}

QCoro::Task<> WorkspaceKeyring::beginStrengthening(std::shared_ptr<SyncBackend> backend,
                                                   QString userId) {
    // Returns without a request when a format-2 record is already known; m_workspace is not
    // updated here, so keyFormat shows the new record only after the next cipherFor.
    if (keyFormat() == KeyFormat::Strengthening || keyFormat() == KeyFormat::Argon2id)
        co_return;
    auto create = backend->createWorkspace(userId, newArgon2idWorkspace(true));
    co_await create;
}

void WorkspaceKeyring::continueStrengthening(SyncSession session, std::function<bool()> stale,
                                             std::function<void(std::exception_ptr)> failed) {
    // m_strengthening keeps to one pass at a time; the coroutine clears it when the pass ends,
    // unless the keyring is gone by then, in which case nothing is reported either.
    if (m_strengthening || keyFormat() != KeyFormat::Strengthening)
        return;
    m_strengthening = true;
    // The arguments are coroutine parameters, not captures, so they live in the coroutine's frame
    // after the temporary lambda is destroyed.
    [](QPointer<WorkspaceKeyring> self, SyncSession pass, std::function<bool()> stop,
       std::function<void(std::exception_ptr)> report) -> QCoro::Task<> {
        std::exception_ptr failure;
        bool complete = false;
        try {
            auto run = self->m_migration.run(pass, stop);
            complete = co_await run;
            if (complete && !stop()) {
                auto finish = pass.backend->finishWorkspaceMigration(pass.userId);
                co_await finish;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        self->m_strengthening = false;
        if (failure) {
            report(failure);
            co_return;
        }
        // stop is asked again after the finishing request; the migrating flag is cleared only in
        // the copy held here, without reading the backend again.
        if (complete && !stop() && self->m_workspace) {
            self->m_workspace->migrating = false;
            Q_EMIT self->changed();
        }
    }(QPointer<WorkspaceKeyring>(this), std::move(session), std::move(stale), std::move(failed));
}

} // namespace quillet
