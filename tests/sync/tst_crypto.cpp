#include "FakeSecureStore.h"
#include "WaitFor.h"
#include "core/QuilletError.h"
#include "sync/crypto/CryptoService.h"
#include "sync/crypto/PassphraseStorage.h"

#include <QTest>

using namespace quillet;

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

WorkspaceKey keyFrom(const QByteArray& bytes) {
    unsigned char raw[WorkspaceKey::kSize];
    std::copy(bytes.cbegin(), bytes.cend(), raw);
    return WorkspaceKey(raw);
}

const CryptoService crypto;

} // namespace

class TestCrypto final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // RFC 5869, appendix A (SHA-256 cases).
    void hkdfKnownAnswers_data() {
        QTest::addColumn<QByteArray>("ikm");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QByteArray>("okm");
        QTest::newRow("A.1") << hex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b")
                             << hex("000102030405060708090a0b0c") << hex("f0f1f2f3f4f5f6f7f8f9")
                             << hex("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5"
                                    "bf34007208d5b887185865");
        QTest::newRow("A.3 empty salt and info")
            << hex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b") << QByteArray() << QByteArray()
            << hex("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61"
                   "a96c8");
    }
    void hkdfKnownAnswers() {
        QFETCH(QByteArray, ikm);
        QFETCH(QByteArray, salt);
        QFETCH(QByteArray, info);
        QFETCH(QByteArray, okm);
        QCOMPARE(CryptoService::hkdfSha256(ikm, salt, info, int(okm.size())).toHex(), okm.toHex());
    }

    void hmacKnownAnswer() {
        // RFC 4231, test case 2.
        QCOMPARE(CryptoService::hmacSha256("Jefe", "what do ya want for nothing?").toHex(),
                 QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
    }

    // The GCM specification's test cases 13 to 15 (AES-256, no associated data).
    void aesGcmKnownAnswers_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("nonce");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        QTest::addColumn<QByteArray>("tag");
        const QByteArray zeroKey(32, '\0');
        QTest::newRow("13") << zeroKey << QByteArray(12, '\0') << QByteArray() << QByteArray()
                            << hex("530f8afbc74536b9a963b4f1c4cb738b");
        QTest::newRow("14") << zeroKey << QByteArray(12, '\0') << QByteArray(16, '\0')
                            << hex("cea7403d4d606b6e074ec5d3baf39d18")
                            << hex("d0d1c8a799996bf0265b98b5d48ab919");
        QTest::newRow("15")
            << hex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308")
            << hex("cafebabefacedbaddecaf888")
            << hex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                   "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255")
            << hex("522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                   "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad")
            << hex("b094dac5d93471bdec1a502270e3cc6c");
    }
    void aesGcmKnownAnswers() {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, nonce);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        QFETCH(QByteArray, tag);
        const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
        const QByteArray sealed = CryptoService::seal(k, nonce, plain);
        QCOMPARE(sealed.toHex(), (nonce + cipher + tag).toHex());
        QCOMPARE(CryptoService::open(k, sealed), std::optional<QByteArray>(plain));
    }

    void derivationFollowsTheFormat() {
        // salt = HMAC(P, label); key = HKDF(ikm P, salt, info label), computed here from the
        // primitives the known-answer tests above pin down.
        const QByteArray label(CryptoService::kKeyLabel);
        for (const QString& passphrase :
             {QString(), QStringLiteral("correct horse"), QStringLiteral("  spaced  "),
              QStringLiteral("Grüße, Ünïcödé ✓")}) {
            const QByteArray p = passphrase.toUtf8();
            const QByteArray expected =
                CryptoService::hkdfSha256(p, CryptoService::hmacSha256(p, label), label, 32);
            QVERIFY(crypto.deriveWorkspaceKey(passphrase) == keyFrom(expected));
        }
        QVERIFY(!(crypto.deriveWorkspaceKey(QStringLiteral(" a ")) ==
                  crypto.deriveWorkspaceKey(QStringLiteral("a"))));
    }

    void payloadRoundTripWithFreshNonces() {
        const WorkspaceKey key = crypto.deriveWorkspaceKey(QStringLiteral("pass"));
        const SyncClipPayload payload{QStringLiteral("héllo \"world\"\n"), std::nullopt,
                                      std::nullopt, std::nullopt, QStringLiteral("14 characters")};
        const QString a = crypto.encryptPayload(payload, key);
        const QString b = crypto.encryptPayload(payload, key);
        QVERIFY(a != b);
        QCOMPARE(crypto.decryptPayload(a, key), payload);
        QCOMPARE(crypto.decryptPayload(b, key), payload);
        // The plaintext is the compact JSON of the present fields only.
        const QByteArray raw = QByteArray::fromBase64(a.toLatin1());
        QCOMPARE(raw.size(), 12 + qsizetype(payload.toJsonText().size()) + 16);
    }

    void wrongKeyNeverYieldsData() {
        const QString text = crypto.encryptPayload({QStringLiteral("x")},
                                                   crypto.deriveWorkspaceKey(QStringLiteral("a")));
        QVERIFY_THROWS_EXCEPTION(
            QuilletError,
            crypto.decryptPayload(text, crypto.deriveWorkspaceKey(QStringLiteral("b"))));
    }

    void everyChangedByteFails() {
        const WorkspaceKey key = crypto.deriveWorkspaceKey(QStringLiteral("k"));
        const QByteArray sealed = crypto.encryptBlob(QByteArray("image bytes"), key);
        for (qsizetype i = 0; i < sealed.size(); ++i) {
            QByteArray changed = sealed;
            changed[i] = char(changed[i] ^ 0x01);
            QVERIFY_THROWS_EXCEPTION(QuilletError, crypto.decryptBlob(changed, key));
            const QString text = QString::fromLatin1(changed.toBase64());
            QVERIFY_THROWS_EXCEPTION(QuilletError, crypto.decryptPayload(text, key));
        }
        QCOMPARE(crypto.decryptBlob(sealed, key), QByteArray("image bytes"));
    }

    void shortInputs_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("payloadMessage");
        QTest::addColumn<QString>("blobMessage");
        QTest::newRow("28") << 28 << "Invalid ciphertext"
                            << "Invalid blob ciphertext";
        QTest::newRow("29 reaches authentication") << 29 << ""
                                                   << "";
        QTest::newRow("0") << 0 << "Invalid ciphertext"
                           << "Invalid blob ciphertext";
    }
    void shortInputs() {
        QFETCH(int, length);
        QFETCH(QString, payloadMessage);
        QFETCH(QString, blobMessage);
        const WorkspaceKey key = crypto.deriveWorkspaceKey(QStringLiteral("k"));
        const QByteArray bytes(length, 'x');
        try {
            crypto.decryptPayload(QString::fromLatin1(bytes.toBase64()), key);
            QFAIL("decrypted");
        } catch (const QuilletError& e) {
            QCOMPARE(e.kind(), QuilletError::Kind::Format);
            if (!payloadMessage.isEmpty())
                QCOMPARE(e.message(), payloadMessage);
            else
                QVERIFY(e.message() != QLatin1String("Invalid ciphertext"));
        }
        try {
            crypto.decryptBlob(bytes, key);
            QFAIL("decrypted");
        } catch (const QuilletError& e) {
            if (!blobMessage.isEmpty())
                QCOMPARE(e.message(), blobMessage);
            else
                QVERIFY(e.message() != QLatin1String("Invalid blob ciphertext"));
        }
    }

    void emptyImageMakesAnUnreadableBlob() {
        const WorkspaceKey key = crypto.deriveWorkspaceKey(QStringLiteral("k"));
        const QByteArray blob = crypto.encryptBlob(QByteArray(), key);
        QCOMPARE(blob.size(), 28);
        QVERIFY_THROWS_EXCEPTION(QuilletError, crypto.decryptBlob(blob, key));
    }

    void badPlaintextShapes_data() {
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("not JSON") << QByteArray("hello");
        QTest::newRow("array") << QByteArray("[1]");
        QTest::newRow("preview a number") << QByteArray("{\"text\":\"a\",\"preview\":3}");
        QTest::newRow("bad UTF-8") << QByteArray("{\"text\":\"\xc3\x28\"}");
    }
    void badPlaintextShapes() {
        QFETCH(QByteArray, plain);
        const WorkspaceKey key = crypto.deriveWorkspaceKey(QStringLiteral("k"));
        const QString text = QString::fromLatin1(crypto.encryptBlob(plain, key).toBase64());
        QVERIFY_THROWS_EXCEPTION(QuilletError, crypto.decryptPayload(text, key));
    }

    void passphraseStorage() {
        testing::FakeSecureStore store;
        PassphraseStorage storage(store);
        QVERIFY(!testing::waitFor(storage.hasPassphrase()));
        testing::waitFor(storage.savePassphrase(QString()));
        QVERIFY(!testing::waitFor(storage.hasPassphrase()));
        QCOMPARE(testing::waitFor(storage.readPassphrase()), std::optional<QString>(QString()));
        testing::waitFor(storage.savePassphrase(QStringLiteral(" secret ")));
        QVERIFY(testing::waitFor(storage.hasPassphrase()));
        QCOMPARE(store.values[QStringLiteral("sync_encryption_passphrase")],
                 QStringLiteral(" secret "));
        store.failReads = true;
        QVERIFY_THROWS_EXCEPTION(QuilletError, testing::waitFor(storage.hasPassphrase()));
    }
};

QTEST_GUILESS_MAIN(TestCrypto)
#include "tst_crypto.moc"
