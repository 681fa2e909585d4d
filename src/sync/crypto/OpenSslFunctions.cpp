/*
 * Resolves the libcrypto entry points in OpenSslFunctions at run time rather than at link time,
 * once per process. load() opens the library and fills in every pointer, and get() keeps the
 * result in a function-local static, so the first caller on any thread does the lookup and every
 * later call gets the same table.
 */
#include "sync/crypto/OpenSslFunctions.h"

#include "core/LoadedLibrary.h"
#include "core/QuilletError.h"

#include <optional>

namespace quillet {
namespace {

// The library of the OpenSSL 3 ABI the program was built against.
constexpr const char* kLibrary = "libcrypto.so.3";

std::optional<OpenSslFunctions> load() {
    // Static, so the library stays open for the rest of the program and the pointers found in it
    // stay valid.
    static const LoadedLibrary library(kLibrary);
    OpenSslFunctions f;
    // The && chain stops at the first name it cannot find and leaves the rest null; in that case
    // the whole table is thrown away.
    const bool found = library.find("HMAC", f.hmac) && library.find("EVP_sha256", f.sha256) &&
                       library.find("EVP_aes_256_gcm", f.aes256Gcm) &&
                       library.find("EVP_CIPHER_CTX_new", f.cipherNew) &&
                       library.find("EVP_CIPHER_CTX_free", f.cipherFree) &&
                       library.find("EVP_CIPHER_CTX_ctrl", f.cipherControl) &&
                       library.find("EVP_EncryptInit_ex", f.encryptInit) &&
                       library.find("EVP_EncryptUpdate", f.encryptUpdate) &&
                       library.find("EVP_EncryptFinal_ex", f.encryptFinal) &&
                       library.find("EVP_DecryptInit_ex", f.decryptInit) &&
                       library.find("EVP_DecryptUpdate", f.decryptUpdate) &&
                       library.find("EVP_DecryptFinal_ex", f.decryptFinal) &&
                       library.find("RAND_bytes", f.randomBytes);
    return found ? std::optional(f) : std::nullopt;
}

} // namespace

const OpenSslFunctions& OpenSslFunctions::get() {
    // A failed load is cached too: no later call tries again, and each one throws the same error.
    static const std::optional<OpenSslFunctions> functions = load();
    if (!functions)
        throw QuilletError(QuilletError::Kind::Service,
                           QStringLiteral("Encryption is unavailable: %1 could not be loaded")
                               .arg(QLatin1String(kLibrary)));
    return *functions;
}

} // namespace quillet
