#pragma once

#include "models/SyncWorkspace.h"
#include "sync/SyncBackend.h"
#include "sync/SyncRecordFlow.h"
#include "sync/WorkspaceMigration.h"
#include "sync/crypto/Argon2id.h"
#include "sync/crypto/WorkspaceCipher.h"

#include <QObject>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quillet {

class PassphraseStorage;

// The account's workspace as last read from the backend, and the keys its format asks for. Read
// at every connection, so that each device follows the format by itself; an account without any
// record gets format 2 at once. The Argon2id key is derived off the event loop, once for a
// passphrase, salt and parameters, and held only in memory. Strengthening an account of format 1
// stores a migrating record of format 2; while it migrates, each connection runs a pass that
// encrypts what is left of format 1 again. Notifies `changed` when what it tells changes.
class WorkspaceKeyring final : public QObject {
    Q_OBJECT
public:
    // Not read yet; from the passphrase alone (format 1); Argon2id with records of format 1 still
    // being encrypted again; Argon2id (format 2).
    enum class KeyFormat { Unknown, Passphrase, Strengthening, Argon2id };

    explicit WorkspaceKeyring(PassphraseStorage& passphrases, QObject* parent = nullptr);

    KeyFormat keyFormat() const;
    // The backend keeps workspace records (a project whose setup predates them does not).
    bool backendKeepsRecords() const { return m_kept; }
    qsizetype strengthenedCount() const { return m_migration.done(); }
    qsizetype toStrengthenCount() const { return m_migration.total(); }

    // The keys of the account, `passphraseKey` being the format-1 key of the stored passphrase;
    // with `mayCreate`, an account without records gets a workspace of format 2 first.
    QCoro::Task<std::shared_ptr<const WorkspaceCipher>>
    cipherFor(std::shared_ptr<SyncBackend> backend, QString userId,
              std::shared_ptr<const WorkspaceKey> passphraseKey, bool mayCreate);
    // Stores a migrating record of format 2 for an account of format 1; of two devices doing so
    // at once, both go on with the record stored first.
    QCoro::Task<> beginStrengthening(std::shared_ptr<SyncBackend> backend, QString userId);
    // While the account migrates and no pass runs: a pass over its records with the session's
    // keys, in the background; the record stops migrating when the pass went through. A failure
    // goes to `failed`; `stale` tells the pass to stop.
    void continueStrengthening(SyncSession session, std::function<bool()> stale,
                               std::function<void(std::exception_ptr)> failed);
    // Another account, or none: nothing is known of its workspace.
    void forget();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<std::shared_ptr<const WorkspaceKey>> derive(SyncWorkspace workspace);
    static SyncWorkspace newArgon2idWorkspace(bool migrating);

    PassphraseStorage& m_passphrases;
    bool m_read = false;
    bool m_kept = false;
    std::optional<SyncWorkspace> m_workspace;
    std::shared_ptr<const WorkspaceCipher> m_cipher;
    struct DerivedKey {
        QByteArray salt;
        Argon2id::Parameters parameters;
        std::shared_ptr<const WorkspaceKey> passphraseKey; // the passphrase it was derived from
        std::shared_ptr<const WorkspaceKey> key;
    };
    std::optional<DerivedKey> m_derived;
    WorkspaceMigration m_migration;
    bool m_strengthening = false;
};

} // namespace quillet
