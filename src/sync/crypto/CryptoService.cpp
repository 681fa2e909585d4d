/*
 * Wraps the OpenSSL calls behind OpenSslFunctions into the primitives that sync encryption uses:
 * HMAC-SHA256, HKDF, the two workspace-key derivations, random bytes and AES-256-GCM. seal and
 * open share one layout, nonce then ciphertext then tag; encryptBlob seals with a fresh random
 * nonce, and encryptPayload seals a payload's JSON text and encodes it in Base64, which
 * decryptPayload reverses. Intermediate secrets, keys and plaintexts are wiped with explicit_bzero
 * once used. A library setup failure raises a Service error, while a tag that does not verify
 * becomes a Format error for the caller.
 */
#include "sync/crypto/CryptoService.h"

#include "core/QuilletError.h"
#include "sync/crypto/OpenSslFunctions.h"

#include <QScopeGuard>

#include <QCoreApplication>
#include <cstring>
#include <memory>

namespace quillet {
namespace {

struct CipherContextFree {
    // The deleter frees the context on every path out of seal and open, including the throws.
    void operator()(EVP_CIPHER_CTX* ctx) const { OpenSslFunctions::get().cipherFree(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

QuilletError cryptoFailure(const char* what) {
    return QuilletError(QuilletError::Kind::Service,
                        QStringLiteral("Encryption failed (%1)").arg(QLatin1String(what)));
}

const auto* u8(QByteArrayView bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

} // namespace

QByteArray CryptoService::hmacSha256(QByteArrayView key, QByteArrayView message) {
    const OpenSslFunctions& ssl = OpenSslFunctions::get();
    QByteArray mac(32, Qt::Uninitialized);
    unsigned int length = 0;
    // The MAC must be exactly 32 bytes, the SHA-256 size; anything else counts as failure.
    if (!ssl.hmac(ssl.sha256(), key.data(), int(key.size()), u8(message), size_t(message.size()),
                  reinterpret_cast<unsigned char*>(mac.data()), &length) ||
        length != 32)
        throw cryptoFailure("HMAC");
    return mac;
}

// RFC 5869 written out over HMAC-SHA256, so that empty inputs (an empty passphrase, salt or
// info) behave exactly as the RFC says.
QByteArray CryptoService::hkdfSha256(QByteArrayView ikm, QByteArrayView salt, QByteArrayView info,
                                     int length) {
    // The block counter is one byte, so the output is at most 255 blocks of 32 bytes; a length of
    // 0 skips the loop and gives an empty result.
    if (length < 0 || length > 255 * 32)
        throw cryptoFailure("HKDF length");
    const QByteArray zeros(32, '\0');
    // An empty salt is replaced by 32 zero bytes before extraction.
    QByteArray prk = hmacSha256(salt.isEmpty() ? QByteArrayView(zeros) : salt, ikm);
    QByteArray okm;
    QByteArray block;
    // Each block is HMAC(prk, previous block, info, counter); for length 40, two blocks make 64
    // bytes, which are truncated to 40.
    for (int i = 1; okm.size() < length; ++i) {
        QByteArray message = block;
        message.append(info.data(), info.size());
        message.append(char(i));
        block = hmacSha256(prk, message);
        okm.append(block);
        explicit_bzero(message.data(), size_t(message.size()));
    }
    explicit_bzero(prk.data(), size_t(prk.size()));
    explicit_bzero(block.data(), size_t(block.size()));
    okm.truncate(length);
    return okm;
}

WorkspaceKey CryptoService::deriveWorkspaceKey(const QString& passphrase) const {
    const QByteArray label(kKeyLabel);
    QByteArray secret = passphrase.toUtf8();
    // The salt is an HMAC of the fixed label keyed by the passphrase, so the same passphrase
    // yields the same key on every device without a stored salt.
    QByteArray salt = hmacSha256(secret, label);
    QByteArray derived = hkdfSha256(secret, salt, label, WorkspaceKey::kSize);
    unsigned char bytes[WorkspaceKey::kSize];
    std::copy(derived.cbegin(), derived.cend(), bytes);
    WorkspaceKey key(bytes);
    explicit_bzero(bytes, sizeof bytes);
    for (QByteArray* b : {&secret, &salt, &derived})
        explicit_bzero(b->data(), size_t(b->size()));
    return key;
}

WorkspaceKey CryptoService::deriveArgon2idKey(const QString& passphrase, QByteArrayView salt,
                                              const Argon2id::Parameters& parameters) {
    QByteArray secret = passphrase.toUtf8();
    // The salt and parameters come from the caller, so unlike the key above this one depends on
    // the workspace record.
    QByteArray derived = Argon2id::derive(secret, salt, parameters, WorkspaceKey::kSize);
    unsigned char bytes[WorkspaceKey::kSize];
    std::copy(derived.cbegin(), derived.cend(), bytes);
    WorkspaceKey key(bytes);
    explicit_bzero(bytes, sizeof bytes);
    for (QByteArray* b : {&secret, &derived})
        explicit_bzero(b->data(), size_t(b->size()));
    return key;
}

QByteArray CryptoService::randomBytes(int count) {
    QByteArray out(count, Qt::Uninitialized);
    if (OpenSslFunctions::get().randomBytes(reinterpret_cast<unsigned char*>(out.data()), count) !=
        1)
        throw cryptoFailure("random source");
    return out;
}

QByteArray CryptoService::seal(const unsigned char* key, QByteArrayView nonce,
                               QByteArrayView plaintext, QByteArrayView aad) {
    const OpenSslFunctions& ssl = OpenSslFunctions::get();
    const CipherContext ctx(ssl.cipherNew());
    QByteArray out(kNonceSize + plaintext.size() + kTagSize, Qt::Uninitialized);
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    // The nonce goes first in the output, and the tag is written after the ciphertext, at nonce
    // size plus plaintext size.
    std::copy(nonce.begin(), nonce.end(), out.begin());
    int written = 0;
    int finalWritten = 0;
    int aadWritten = 0;
    // The IV length is set before the key and nonce, as GCM needs; additional data goes in only
    // when given.
    if (!ctx || nonce.size() != kNonceSize ||
        ssl.encryptInit(ctx.get(), ssl.aes256Gcm(), nullptr, nullptr, nullptr) != 1 ||
        ssl.cipherControl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        ssl.encryptInit(ctx.get(), nullptr, nullptr, key, u8(nonce)) != 1 ||
        (!aad.isEmpty() &&
         ssl.encryptUpdate(ctx.get(), nullptr, &aadWritten, u8(aad), int(aad.size())) != 1) ||
        ssl.encryptUpdate(ctx.get(), dst + kNonceSize, &written, u8(plaintext),
                          int(plaintext.size())) != 1 ||
        ssl.encryptFinal(ctx.get(), dst + kNonceSize + written, &finalWritten) != 1 ||
        ssl.cipherControl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                          dst + kNonceSize + plaintext.size()) != 1)
        throw cryptoFailure("AES-GCM");
    return out;
}

std::optional<QByteArray> CryptoService::open(const unsigned char* key, QByteArrayView sealed,
                                              QByteArrayView aad) {
    // Anything shorter than a nonce and a tag cannot be opened and gives nullopt without touching
    // the library.
    const qsizetype bodySize = sealed.size() - kNonceSize - kTagSize;
    if (bodySize < 0)
        return std::nullopt;
    const OpenSslFunctions& ssl = OpenSslFunctions::get();
    const CipherContext ctx(ssl.cipherNew());
    const auto* src = u8(sealed);
    unsigned char tag[kTagSize];
    // The tag is the last bytes, the nonce the first, and the body lies between them.
    std::copy(src + kNonceSize + bodySize, src + sealed.size(), tag);
    QByteArray plain(bodySize, Qt::Uninitialized);
    auto* dst = reinterpret_cast<unsigned char*>(plain.data());
    int written = 0;
    int finalWritten = 0;
    int aadWritten = 0;
    // Setup failures throw, whereas a tag mismatch, found only at decryptFinal, returns nullopt.
    if (!ctx || ssl.decryptInit(ctx.get(), ssl.aes256Gcm(), nullptr, nullptr, nullptr) != 1 ||
        ssl.cipherControl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1 ||
        ssl.decryptInit(ctx.get(), nullptr, nullptr, key, src) != 1 ||
        (!aad.isEmpty() &&
         ssl.decryptUpdate(ctx.get(), nullptr, &aadWritten, u8(aad), int(aad.size())) != 1) ||
        ssl.decryptUpdate(ctx.get(), dst, &written, src + kNonceSize, int(bodySize)) != 1 ||
        ssl.cipherControl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) != 1)
        throw cryptoFailure("AES-GCM");
    // Only bytes whose tag verified leave this function; the others are wiped here.
    if (ssl.decryptFinal(ctx.get(), dst + written, &finalWritten) != 1) {
        explicit_bzero(plain.data(), size_t(plain.size()));
        return std::nullopt;
    }
    return plain;
}

QString CryptoService::encryptPayload(const SyncClipPayload& payload,
                                      const WorkspaceKey& key) const {
    // Encrypted as a blob and then Base64-encoded, so the stored ciphertext is Latin-1 text.
    const std::string json = payload.toJsonText();
    return QString::fromLatin1(
        encryptBlob(QByteArrayView(json.data(), qsizetype(json.size())), key).toBase64());
}

SyncClipPayload CryptoService::decryptPayload(const QString& ciphertext,
                                              const WorkspaceKey& key) const {
    // Strict decoding: any character outside Base64 rejects the ciphertext instead of being
    // skipped.
    const auto decoded = QByteArray::fromBase64Encoding(ciphertext.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw QuilletError(QuilletError::Kind::Format,
                           QStringLiteral("Invalid ciphertext encoding"));
    // At least one byte of body is required; an encrypted empty text, exactly nonce plus tag long,
    // is refused here.
    if (decoded.decoded.size() <= kNonceSize + kTagSize)
        throw QuilletError(QuilletError::Kind::Format, QStringLiteral("Invalid ciphertext"));
    std::optional<QByteArray> plain = open(key.data(), decoded.decoded);
    if (!plain)
        throw QuilletError(
            QuilletError::Kind::Format,
            QCoreApplication::translate("quillet::CryptoService",
                                        "Could not decrypt (wrong passphrase or damaged data)"));
    // The guard wipes the plaintext after the payload is parsed from it, whether parsing returns
    // or throws.
    const auto wipe =
        qScopeGuard([&plain] { explicit_bzero(plain->data(), size_t(plain->size())); });
    return SyncClipPayload::fromJsonText(
        std::string_view(plain->constData(), size_t(plain->size())));
}

QByteArray CryptoService::encryptBlob(QByteArrayView plaintext, const WorkspaceKey& key) const {
    unsigned char nonce[kNonceSize];
    // A new random nonce for every call, so the same plaintext seals differently each time.
    if (OpenSslFunctions::get().randomBytes(nonce, kNonceSize) != 1)
        throw cryptoFailure("random source");
    return seal(key.data(), QByteArrayView(reinterpret_cast<const char*>(nonce), kNonceSize),
                plaintext);
}

QByteArray CryptoService::decryptBlob(QByteArrayView ciphertext, const WorkspaceKey& key) const {
    // Same size rule as decryptPayload: a sealed empty blob is rejected before open.
    if (ciphertext.size() <= kNonceSize + kTagSize)
        throw QuilletError(QuilletError::Kind::Format, QStringLiteral("Invalid blob ciphertext"));
    std::optional<QByteArray> plain = open(key.data(), ciphertext);
    if (!plain)
        throw QuilletError(
            QuilletError::Kind::Format,
            QCoreApplication::translate("quillet::CryptoService",
                                        "Could not decrypt (wrong passphrase or damaged data)"));
    return std::move(*plain);
}

} // namespace quillet
