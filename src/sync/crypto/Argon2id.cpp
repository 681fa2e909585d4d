/*
 * Derives Argon2id tags by filling an argon2_context and calling argon2_ctx from libargon2, which
 * is loaded at run time on the first derivation rather than linked.
 */
#include "sync/crypto/Argon2id.h"

#include "core/LoadedLibrary.h"
#include "core/QuilletError.h"

#include <argon2.h>

#include <cstring>

namespace quillet {
namespace {

// The library of the ABI the program was built against (Debian's libargon2-1).
constexpr const char* kLibrary = "libargon2.so.1";

decltype(&::argon2_ctx) contextFunction() {
    // Loaded once per process; find leaves function null when the symbol is absent.
    static const LoadedLibrary library(kLibrary);
    decltype(&::argon2_ctx) function = nullptr;
    library.find("argon2_ctx", function);
    return function;
}

QuilletError failure(const QString& why) {
    return QuilletError(QuilletError::Kind::Service,
                        QStringLiteral("Key derivation failed (%1)").arg(why));
}

// libargon2 takes its inputs as non-const pointers, but reads them only.
uint8_t* bytes(QByteArrayView view) {
    return reinterpret_cast<uint8_t*>(const_cast<char*>(view.data()));
}

} // namespace

QByteArray Argon2id::derive(QByteArrayView password, QByteArrayView salt,
                            const Parameters& parameters, int length, QByteArrayView secret,
                            QByteArrayView ad) {
    // Resolved once: a library missing at the first call stays missing for the rest of the
    // process.
    static const auto run = contextFunction();
    if (!run)
        throw failure(QStringLiteral("%1 could not be loaded").arg(QLatin1String(kLibrary)));
    QByteArray out(length, Qt::Uninitialized);
    argon2_context context;
    // Zeroing leaves the allocation callbacks null, so the library allocates its own memory, and
    // leaves every unset field at zero.
    std::memset(&context, 0, sizeof context);
    context.out = reinterpret_cast<uint8_t*>(out.data());
    context.outlen = uint32_t(length);
    context.pwd = bytes(password);
    context.pwdlen = uint32_t(password.size());
    context.salt = bytes(salt);
    context.saltlen = uint32_t(salt.size());
    context.secret = bytes(secret);
    context.secretlen = uint32_t(secret.size());
    context.ad = bytes(ad);
    context.adlen = uint32_t(ad.size());
    context.t_cost = parameters.iterations;
    context.m_cost = parameters.memoryKiB;
    context.lanes = parameters.parallelism;
    // Lanes and threads both take the parallelism, so the computation uses as many threads as
    // lanes.
    context.threads = parameters.parallelism;
    context.version = ARGON2_VERSION_13;
    context.flags = ARGON2_DEFAULT_FLAGS;
    const int result = run(&context, Argon2_id);
    if (result != ARGON2_OK) {
        // A failed run may have written part of the tag, so it is wiped before the error carries
        // the library's code.
        explicit_bzero(out.data(), size_t(out.size()));
        throw failure(QStringLiteral("error %1").arg(result));
    }
    return out;
}

} // namespace quillet
