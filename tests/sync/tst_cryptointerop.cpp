/*
 * Checks that the C++ crypto code and the Node script named by INTEROP_SCRIPT agree byte for byte:
 * the same passphrase gives the same key, and data sealed on either side opens on the other. Each
 * test builds one JSON request and hands it to askNode, which runs the script once. The test then
 * checks the JSON answer against the local CryptoService or WorkspaceCipher. Answers are read by
 * position, so the order in which a request's arrays are filled must match the order of the
 * checks. Byte strings cross as base64 and keys as lowercase hex.
 */
#include "core/QuilletError.h"
#include "sync/crypto/CryptoService.h"
#include "sync/crypto/WorkspaceCipher.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace quillet;

namespace {

// Sends one request to the Node implementation and returns its answer.
nlohmann::json askNode(const nlohmann::json& request) {
    // A fresh process serves each request: the script reads the whole request from standard input
    // and writes one JSON document to standard output.
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral(INTEROP_SCRIPT)});
    if (!node.waitForStarted(20000))
        qFatal("node did not start");
    node.write(QByteArray::fromStdString(request.dump()));
    // Closing the write channel gives the script end-of-file on standard input, which marks the
    // end of the request.
    node.closeWriteChannel();
    // Starting may take up to 20 s and the run up to 60 s. A timeout or a nonzero exit stops the
    // whole test binary through qFatal, with the script's stderr in the message.
    if (!node.waitForFinished(60000) || node.exitCode() != 0)
        qFatal("node failed: %s", node.readAllStandardError().constData());
    return nlohmann::json::parse(node.readAllStandardOutput().toStdString());
}

std::string b64(const QByteArray& bytes) {
    return bytes.toBase64().toStdString();
}
QByteArray unb64(const std::string& text) {
    return QByteArray::fromBase64(QByteArray::fromStdString(text));
}

// Hex of the raw kSize key bytes. This is the form in which keys are sent to Node and compared
// with its answer.
QByteArray keyHex(const WorkspaceKey& key) {
    return QByteArray(reinterpret_cast<const char*>(key.data()), WorkspaceKey::kSize).toHex();
}

} // namespace

class TestCryptoInterop final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameKeysFromTheSamePassphrases() {
        // The list covers surrounding spaces, non-ASCII text, a single character and the empty
        // string, so both sides must encode and keep each one the same way. Each passphrase is
        // sent as UTF-8, and answer["keys"][i] must equal the local key's hex at the same index.
        const QStringList passphrases{QStringLiteral("correct horse battery staple"),
                                      QStringLiteral("  surrounded by spaces  "),
                                      QStringLiteral("Grüße aus Köln — 東京 ✓"),
                                      QStringLiteral("x"), QString()};
        nlohmann::json request;
        for (const QString& p : passphrases)
            request["passphrases"].push_back(p.toStdString());
        const auto answer = askNode(request);
        const CryptoService crypto;
        for (qsizetype i = 0; i < passphrases.size(); ++i)
            QCOMPARE(keyHex(crypto.deriveWorkspaceKey(passphrases[i])),
                     QByteArray::fromStdString(answer["keys"][size_t(i)]));
    }

    void eachSideReadsTheOther() {
        const CryptoService crypto;
        const WorkspaceKey key = crypto.deriveWorkspaceKey(QStringLiteral("shared passphrase"));
        // 256 KiB plus 3 bytes from a seeded generator, so the image is large, has no round length
        // and is the same on every run.
        QByteArray image(256 * 1024 + 3, Qt::Uninitialized);
        QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(image.data()), image.size() / 4);
        const SyncClipPayload payload{QStringLiteral("Grüße \"quoted\"\n\ttab"),
                                      QStringLiteral("https://a.b/?q=1"), std::nullopt,
                                      std::nullopt, QStringLiteral("24 characters")};
        // This is the exact JSON text the Node side must return after it opens the sealed payload.
        const std::string payloadJson = payload.toJsonText();

        nlohmann::json request;
        request["key"] = keyHex(key).toStdString();
        // Quillet → Node: a payload (base64 text decoded to its bytes) and a blob.
        request["sealed"].push_back(
            b64(QByteArray::fromBase64(crypto.encryptPayload(payload, key).toLatin1())));
        request["sealed"].push_back(b64(crypto.encryptBlob(image, key)));
        // A tampered blob must fail on the Node side too.
        QByteArray tampered = crypto.encryptBlob(QByteArray("abc"), key);
        tampered[14] = char(tampered[14] ^ 1);
        request["sealed"].push_back(b64(tampered));
        // Node → Quillet.
        request["plaintexts"].push_back(b64(QByteArray::fromStdString(payloadJson)));
        request["plaintexts"].push_back(b64(image));
        const auto answer = askNode(request);

        // answer["opened"] follows the order of request["sealed"]: the payload, then the image,
        // then the tampered blob.
        QCOMPARE(unb64(answer["opened"][0]), QByteArray::fromStdString(payloadJson));
        QCOMPARE(unb64(answer["opened"][1]), image);
        QVERIFY(answer["opened"][2].is_null());
        // Node's sealed payload arrives as text and goes straight to decryptPayload, so Node must
        // produce the same text form that encryptPayload does.
        const QString payloadText = QString::fromStdString(answer["sealed"][0].get<std::string>());
        QCOMPARE(crypto.decryptPayload(payloadText, key), payload);
        QCOMPARE(crypto.decryptBlob(unb64(answer["sealed"][1]), key), image);
        // A key from another passphrase must make decryption throw.
        QVERIFY_THROWS_EXCEPTION(
            QuilletError,
            crypto.decryptPayload(payloadText, crypto.deriveWorkspaceKey(QStringLiteral("other"))));
    }

    // Format 2's AES-GCM with the record's id as associated data, both ways; the Argon2id key is
    // derived here (Node has no Argon2id) and handed over.
    void formatTwoBindsTheRecordId() {
        // The cipher holds both keys, but Node receives only the Argon2id key. The format-2
        // records below therefore open on the Node side only because they are sealed with that
        // key.
        const CryptoService crypto;
        const auto passphraseKey =
            std::make_shared<const WorkspaceKey>(crypto.deriveWorkspaceKey(QStringLiteral("p")));
        // A fixed 16-byte salt and fixed cost parameters give the same key on each run.
        const auto strongKey =
            std::make_shared<const WorkspaceKey>(CryptoService::deriveArgon2idKey(
                QStringLiteral("p"), QByteArray(16, 'n'), {8 * 1024, 1, 1}));
        const WorkspaceCipher cipher(passphraseKey, strongKey);
        const QString id = QStringLiteral("5a1d0f6e-2b3c-4d5e-8f90-a1b2c3d4e5f6");
        const QString other = QStringLiteral("00000000-0000-4000-8000-000000000000");
        const SyncClipPayload payload{QStringLiteral("Grüße ✓")};
        const QByteArray image("\x89PNG image bytes");

        nlohmann::json request;
        request["v2"]["key"] = keyHex(*strongKey).toStdString();
        // Quillet → Node, at the record's id and moved to another one.
        for (const QString& at : {id, other}) {
            request["v2"]["records"].push_back(
                {{"id", at.toStdString()},
                 {"ciphertext", cipher.encryptPayload(payload, id).toStdString()},
                 {"blob", b64(cipher.encryptBlob(image, id))}});
        }
        // Node → Quillet.
        request["v2"]["seal"].push_back(
            {{"id", id.toStdString()}, {"payload", payload.toJsonText()}, {"blob", b64(image)}});
        const auto answer = askNode(request);

        const auto& opened = answer["v2"]["opened"];
        QCOMPARE(QString::fromStdString(opened[0]["payload"].get<std::string>()),
                 QString::fromStdString(payload.toJsonText()));
        QCOMPARE(unb64(opened[0]["blob"]), image);
        // The relabelled record yields null for both its payload and its blob.
        QVERIFY(opened[1]["payload"].is_null());
        QVERIFY(opened[1]["blob"].is_null());
        const auto& sealed = answer["v2"]["sealed"][0];
        const QString text = QString::fromStdString(sealed["ciphertext"].get<std::string>());
        QCOMPARE(cipher.decryptPayload(text, id), payload);
        QCOMPARE(cipher.decryptBlob(unb64(sealed["blob"]), id), image);
        // Opening Node's sealed text under another id must throw, which checks the same binding on
        // the C++ side.
        QVERIFY_THROWS_EXCEPTION(QuilletError, cipher.decryptPayload(text, other));
    }
};

QTEST_GUILESS_MAIN(TestCryptoInterop)
#include "tst_cryptointerop.moc"
