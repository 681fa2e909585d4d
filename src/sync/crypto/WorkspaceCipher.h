#pragma once

#include "models/SyncClipPayload.h"
#include "sync/crypto/WorkspaceKey.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace quillet {

// The keys a session encrypts and decrypts records with. Format 1 is the passphrase key without
// associated data (payloads as plain base64); format 2 is the Argon2id key with the record's id as
// associated data, so a ciphertext moved to another record fails to decrypt (payloads as "v2:"
// followed by base64). With a format-2 key, records are written in format 2 and both formats are
// read; without one, format 1 is written and read. Immutable; safe to share between threads.
class WorkspaceCipher final {
public:
    static constexpr const char* kFormat2Prefix = "v2:";

    explicit WorkspaceCipher(std::shared_ptr<const WorkspaceKey> passphraseKey,
                             std::shared_ptr<const WorkspaceKey> argon2idKey = nullptr);

    int writeFormat() const { return m_argon2idKey ? 2 : 1; }
    const WorkspaceKey& writeKey() const {
        return m_argon2idKey ? *m_argon2idKey : *m_passphraseKey;
    }
    const std::shared_ptr<const WorkspaceKey>& passphraseKey() const { return m_passphraseKey; }
    const std::shared_ptr<const WorkspaceKey>& argon2idKey() const { return m_argon2idKey; }

    // The format of a payload ciphertext, by its form.
    static int formatOf(const QString& ciphertext);

    QString encryptPayload(const SyncClipPayload& payload, const QString& recordId) const;
    // Format errors as CryptoService's; a format-2 text without the key to read it is one too.
    SyncClipPayload decryptPayload(const QString& ciphertext, const QString& recordId) const;
    QByteArray encryptBlob(QByteArrayView plaintext, const QString& recordId) const;
    // A blob carries no mark of its format: the format-2 key is tried first, then the other.
    QByteArray decryptBlob(QByteArrayView ciphertext, const QString& recordId) const;

private:
    std::shared_ptr<const WorkspaceKey> m_passphraseKey;
    std::shared_ptr<const WorkspaceKey> m_argon2idKey;
};

} // namespace quillet
