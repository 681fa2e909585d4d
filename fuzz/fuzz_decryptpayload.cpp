// Decryption of outside text: only format errors may come out. The input is tried as ciphertext
// text directly (also as format 2's), and sealed under the key first so that the JSON stage
// behind the tag is reached.
#include "FuzzKey.h"
#include "core/QuilletError.h"
#include "sync/crypto/WorkspaceCipher.h"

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
    // Format 2: the text as a record's, under a cipher that reads both formats.
    static const WorkspaceCipher cipher(
        std::make_shared<const WorkspaceKey>(crypto.deriveWorkspaceKey(QStringLiteral("a"))),
        std::make_shared<const WorkspaceKey>(crypto.deriveWorkspaceKey(QStringLiteral("b"))));
    try {
        cipher.decryptPayload(QLatin1String(WorkspaceCipher::kFormat2Prefix) +
                                  QString::fromLatin1(bytes),
                              QStringLiteral("id"));
    } catch (const QuilletError&) {
    }
    try {
        cipher.decryptBlob(bytes, QStringLiteral("id"));
    } catch (const QuilletError&) {
    }
    return 0;
}
