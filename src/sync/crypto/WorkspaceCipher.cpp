/*
 * Encrypts and decrypts a record's payload or image with the keys the cipher holds. Without an
 * Argon2id key, every call goes to CryptoService with the passphrase key. With one, new data is
 * sealed here under a fresh nonce, with associated data that names the part and the record.
 * Payload texts are told apart by their "v2:" prefix; blobs carry no mark, so decrypting one tries
 * the keys in turn.
 */
#include "sync/crypto/WorkspaceCipher.h"

#include "core/QuilletError.h"
#include "sync/crypto/CryptoService.h"
#include "sync/crypto/OpenSslFunctions.h"

#include <QScopeGuard>

#include <QCoreApplication>
#include <cstring>

namespace quillet {
namespace {

// What the tag of a format-2 ciphertext covers besides the bytes: which record, and whether it
// is the record's payload or its image.
QByteArray associatedData(const char* part, const QString& recordId) {
    // For record "abc", the payload's associated data is the bytes "clip\nabc" and the image's is
    // "blob\nabc", so a seal made for one record or part fails its tag under any other.
    return QByteArray(part) + '\n' + recordId.toUtf8();
}

// A failed tag cannot tell a wrong key from altered bytes, so both get this one message.
QuilletError undecryptable() {
    return QuilletError(
        QuilletError::Kind::Format,
        QCoreApplication::translate("quillet::CryptoService",
                                    "Could not decrypt (wrong passphrase or damaged data)"));
}

QByteArray freshSeal(const WorkspaceKey& key, QByteArrayView plaintext, QByteArrayView aad) {
    // A new random nonce for every seal, because AES-GCM must never reuse a nonce under the same
    // key.
    unsigned char nonce[CryptoService::kNonceSize];
    if (OpenSslFunctions::get().randomBytes(nonce, CryptoService::kNonceSize) != 1)
        throw QuilletError(QuilletError::Kind::Service,
                           QStringLiteral("Encryption failed (random source)"));
    return CryptoService::seal(
        key.data(), QByteArrayView(reinterpret_cast<const char*>(nonce), CryptoService::kNonceSize),
        plaintext, aad);
}

} // namespace

WorkspaceCipher::WorkspaceCipher(std::shared_ptr<const WorkspaceKey> passphraseKey,
                                 std::shared_ptr<const WorkspaceKey> argon2idKey)
    : m_passphraseKey(std::move(passphraseKey))
    , m_argon2idKey(std::move(argon2idKey)) {
}

int WorkspaceCipher::formatOf(const QString& ciphertext) {
    // Only the prefix decides: any other text, including the empty one, is taken as format 1.
    return ciphertext.startsWith(QLatin1String(kFormat2Prefix)) ? 2 : 1;
}

QString WorkspaceCipher::encryptPayload(const SyncClipPayload& payload,
                                        const QString& recordId) const {
    if (!m_argon2idKey)
        return CryptoService().encryptPayload(payload, *m_passphraseKey);
    const std::string json = payload.toJsonText();
    const QByteArray sealed =
        freshSeal(*m_argon2idKey, QByteArrayView(json.data(), qsizetype(json.size())),
                  associatedData("clip", recordId));
    // The result is "v2:" followed by the base64 of nonce, encrypted bytes and tag.
    return QLatin1String(kFormat2Prefix) + QString::fromLatin1(sealed.toBase64());
}

SyncClipPayload WorkspaceCipher::decryptPayload(const QString& ciphertext,
                                                const QString& recordId) const {
    if (formatOf(ciphertext) == 1)
        return CryptoService().decryptPayload(ciphertext, *m_passphraseKey);
    // Drops the three-character prefix; a tail that is not valid base64 throws instead of decoding
    // in part.
    const auto decoded = QByteArray::fromBase64Encoding(
        ciphertext.mid(qsizetype(std::strlen(kFormat2Prefix))).toLatin1(),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw QuilletError(QuilletError::Kind::Format,
                           QStringLiteral("Invalid ciphertext encoding"));
    // The data must be longer than 12 + 16 = 28 bytes, so even a seal of empty plaintext is
    // rejected. This check comes before the key check, so malformed text reports a format error
    // even when no key is held.
    if (decoded.decoded.size() <= CryptoService::kNonceSize + CryptoService::kTagSize)
        throw QuilletError(QuilletError::Kind::Format, QStringLiteral("Invalid ciphertext"));
    if (!m_argon2idKey)
        throw undecryptable();
    std::optional<QByteArray> plain = CryptoService::open(m_argon2idKey->data(), decoded.decoded,
                                                          associatedData("clip", recordId));
    if (!plain)
        throw undecryptable();
    // Clears the decrypted JSON bytes both on return and when fromJsonText throws.
    const auto wipe =
        qScopeGuard([&plain] { explicit_bzero(plain->data(), size_t(plain->size())); });
    return SyncClipPayload::fromJsonText(
        std::string_view(plain->constData(), size_t(plain->size())));
}

QByteArray WorkspaceCipher::encryptBlob(QByteArrayView plaintext, const QString& recordId) const {
    if (!m_argon2idKey)
        return CryptoService().encryptBlob(plaintext, *m_passphraseKey);
    return freshSeal(*m_argon2idKey, plaintext, associatedData("blob", recordId));
}

QByteArray WorkspaceCipher::decryptBlob(QByteArrayView ciphertext, const QString& recordId) const {
    // The same 28-byte floor as for payloads, checked before any key is tried.
    if (ciphertext.size() <= CryptoService::kNonceSize + CryptoService::kTagSize)
        throw QuilletError(QuilletError::Kind::Format, QStringLiteral("Invalid blob ciphertext"));
    if (m_argon2idKey) {
        if (auto plain = CryptoService::open(m_argon2idKey->data(), ciphertext,
                                             associatedData("blob", recordId)))
            return std::move(*plain);
    }
    // The fallback for blobs written in format 1: the passphrase key with no associated data.
    if (auto plain = CryptoService::open(m_passphraseKey->data(), ciphertext))
        return std::move(*plain);
    throw undecryptable();
}

} // namespace quillet
