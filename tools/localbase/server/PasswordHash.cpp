/*
 * Makes and checks scrypt password hashes with OpenSSL. `make` draws a 16-byte salt, derives 32
 * bytes with the fixed cost constants, and writes the parameters, the salt and the hash into one
 * "$"-separated string. `matches` reads the cost parameters back from the stored string, so older
 * hashes keep verifying if the constants change.
 */
#include "PasswordHash.h"

#include <QList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace localbase {

namespace {

// Cost parameters for new hashes only. Stored hashes carry their own.
constexpr quint64 kN = 16384;
constexpr quint64 kR = 8;
constexpr quint64 kP = 1;
constexpr int kLength = 32;

QByteArray derive(const QByteArray& password, const QByteArray& salt, quint64 n, quint64 r,
                  quint64 p) {
    QByteArray out(kLength, '\0');
    // Caps scrypt memory at 64 MiB (64 << 20 bytes). The default parameters need about 128 × r × N
    // = 128 × 8 × 16384 = 16 MiB, well inside the cap.
    if (EVP_PBE_scrypt(password.constData(), static_cast<size_t>(password.size()),
                       reinterpret_cast<const unsigned char*>(salt.constData()),
                       static_cast<size_t>(salt.size()), n, r, p, 64ull << 20,
                       reinterpret_cast<unsigned char*>(out.data()), kLength) != 1) {
        // Failure throws rather than returning bytes. `matches` does not catch it, so the
        // exception reaches its caller.
        throw std::runtime_error("scrypt failed");
    }
    return out;
}

} // namespace

QByteArray PasswordHash::randomBytes(int count) {
    QByteArray bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        throw std::runtime_error("no random bytes");
    return bytes;
}

QByteArray PasswordHash::make(const QByteArray& password) {
    // A fresh random salt per call means the same password gives a different string each time.
    const QByteArray salt = randomBytes(16);
    return "scrypt$" + QByteArray::number(kN) + '$' + QByteArray::number(kR) + '$' +
           QByteArray::number(kP) + '$' + salt.toBase64() + '$' +
           derive(password, salt, kN, kR, kP).toBase64();
}

bool PasswordHash::matches(const QByteArray& password, const QByteArray& stored) {
    // The base64 alphabet has no "$", so a well-formed string splits into exactly six parts.
    const QList<QByteArray> parts = stored.split('$');
    if (parts.size() != 6 || parts[0] != "scrypt")
        return false;
    const QByteArray expected = QByteArray::fromBase64(parts[5]);
    const QByteArray got =
        derive(password, QByteArray::fromBase64(parts[4]), parts[1].toULongLong(),
               parts[2].toULongLong(), parts[3].toULongLong());
    // Sizes are checked first because `CRYPTO_memcmp` compares a fixed length. It takes the same
    // time wherever the bytes differ.
    return got.size() == expected.size() && CRYPTO_memcmp(got.constData(), expected.constData(),
                                                          static_cast<size_t>(got.size())) == 0;
}

} // namespace localbase
