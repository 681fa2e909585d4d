#include "core/QuilletError.h"
#include "sync/crypto/CryptoService.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace quillet;

namespace {

// Sends one request to the Node implementation and returns its answer.
nlohmann::json askNode(const nlohmann::json& request) {
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral(INTEROP_SCRIPT)});
    if (!node.waitForStarted(20000))
        qFatal("node did not start");
    node.write(QByteArray::fromStdString(request.dump()));
    node.closeWriteChannel();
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

QByteArray keyHex(const WorkspaceKey& key) {
    return QByteArray(reinterpret_cast<const char*>(key.data()), WorkspaceKey::kSize).toHex();
}

} // namespace

class TestCryptoInterop final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameKeysFromTheSamePassphrases() {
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
        QByteArray image(256 * 1024 + 3, Qt::Uninitialized);
        QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(image.data()), image.size() / 4);
        const SyncClipPayload payload{QStringLiteral("Grüße \"quoted\"\n\ttab"),
                                      QStringLiteral("https://a.b/?q=1"), std::nullopt,
                                      std::nullopt, QStringLiteral("24 characters")};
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

        QCOMPARE(unb64(answer["opened"][0]), QByteArray::fromStdString(payloadJson));
        QCOMPARE(unb64(answer["opened"][1]), image);
        QVERIFY(answer["opened"][2].is_null());
        const QString payloadText = QString::fromStdString(answer["sealed"][0].get<std::string>());
        QCOMPARE(crypto.decryptPayload(payloadText, key), payload);
        QCOMPARE(crypto.decryptBlob(unb64(answer["sealed"][1]), key), image);
        QVERIFY_THROWS_EXCEPTION(
            QuilletError,
            crypto.decryptPayload(payloadText, crypto.deriveWorkspaceKey(QStringLiteral("other"))));
    }
};

QTEST_GUILESS_MAIN(TestCryptoInterop)
#include "tst_cryptointerop.moc"
