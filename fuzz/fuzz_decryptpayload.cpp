// Decryption of outside text: only format errors may come out. The input is tried as ciphertext
// text directly, and sealed under the key first so that the JSON stage behind the tag is reached.
#include "FuzzKey.h"
#include "core/QuilletError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quillet;
    const CryptoService crypto;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        crypto.decryptPayload(QString::fromLatin1(bytes), fuzz::fuzzKey());
    } catch (const QuilletError&) {
    }
    try {
        const QByteArray sealed = crypto.encryptBlob(bytes, fuzz::fuzzKey());
        const SyncClipPayload payload =
            crypto.decryptPayload(QString::fromLatin1(sealed.toBase64()), fuzz::fuzzKey());
        // What was read back encrypts and decrypts to itself.
        if (!(crypto.decryptPayload(crypto.encryptPayload(payload, fuzz::fuzzKey()),
                                    fuzz::fuzzKey()) == payload))
            std::abort();
    } catch (const QuilletError&) {
    }
    try {
        crypto.decryptBlob(bytes, fuzz::fuzzKey());
    } catch (const QuilletError&) {
    }
    return 0;
}
