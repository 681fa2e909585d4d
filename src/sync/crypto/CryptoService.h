#pragma once

#include "models/SyncClipPayload.h"
#include "sync/crypto/Argon2id.h"
#include "sync/crypto/WorkspaceKey.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quillet {

// Derives the workspace key from a passphrase and encrypts and decrypts payloads and image blobs
// with AES-256-GCM (12-byte nonce ‖ encrypted bytes ‖ 16-byte tag; payloads as standard base64).
// Stateless; safe to use from any thread. Failures are QuilletErrors; decryption never returns
// bytes whose tag did not verify.
class CryptoService final {
public:
    // The fixed label of the derivation; every interoperating installation uses the same one.
    static constexpr const char* kKeyLabel = "tnq-halvestor-keyfold-r9x2";
    static constexpr int kNonceSize = 12;
    static constexpr int kTagSize = 16;

    // What a new workspace of format 2 derives its key with: 64 MiB, four passes, one lane
    // (about a quarter of a second on a desktop core of 2026), and a 16-byte random salt.
    static constexpr Argon2id::Parameters kArgon2idParameters{64 * 1024, 4, 1};
    static constexpr int kSaltSize = 16;

    // Format 1: salt = HMAC-SHA256(passphrase, label); key = HKDF-SHA256(ikm = passphrase, salt,
    // info = label).
    WorkspaceKey deriveWorkspaceKey(const QString& passphrase) const;
    // Format 2: key = Argon2id(password = passphrase as UTF-8, salt), 32 bytes. Costs what the
    // parameters say: run it off the event loop.
    static WorkspaceKey deriveArgon2idKey(const QString& passphrase, QByteArrayView salt,
                                          const Argon2id::Parameters& parameters);
    // Bytes from the secure random source.
    static QByteArray randomBytes(int count);

    QString encryptPayload(const SyncClipPayload& payload, const WorkspaceKey& key) const;
    SyncClipPayload decryptPayload(const QString& ciphertext, const WorkspaceKey& key) const;
    QByteArray encryptBlob(QByteArrayView plaintext, const WorkspaceKey& key) const;
    QByteArray decryptBlob(QByteArrayView ciphertext, const WorkspaceKey& key) const;

    // The primitives, for known-answer tests.
    static QByteArray hmacSha256(QByteArrayView key, QByteArrayView message);
    static QByteArray hkdfSha256(QByteArrayView ikm, QByteArrayView salt, QByteArrayView info,
                                 int length);
    // `aad`: associated data the tag covers (none when empty).
    static QByteArray seal(const unsigned char* key, QByteArrayView nonce, QByteArrayView plaintext,
                           QByteArrayView aad = {});
    // Nothing (an empty optional) when the tag does not verify.
    static std::optional<QByteArray> open(const unsigned char* key, QByteArrayView sealed,
                                          QByteArrayView aad = {});
};

} // namespace quillet
