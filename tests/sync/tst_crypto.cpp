/*
 * Checks the sync crypto layer in two steps. First, the HKDF, HMAC, AES-GCM and Argon2id
 * primitives are checked against published test vectors. Then the parts built on them are checked:
 * workspace key derivation, payload and blob sealing, and the two workspace cipher formats. The
 * tests also cover rejection of tampered, short, wrongly keyed or badly shaped input, and
 * passphrase storage in a fake keyring. Tests share only the constant CryptoService below and are
 * otherwise independent.
 */
#include "FakeSecureStore.h"
#include "WaitFor.h"
#include "core/QuilletError.h"
#include "sync/crypto/CryptoService.h"
#include "sync/crypto/PassphraseStorage.h"
#include "sync/crypto/WorkspaceCipher.h"

#include <QTest>

using namespace quillet;

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Copies the bytes into a fixed buffer of WorkspaceKey::kSize, so the input must not be longer
// than that buffer; here it only gets 32-byte tags and HKDF outputs.
WorkspaceKey keyFrom(const QByteArray& bytes) {
    unsigned char raw[WorkspaceKey::kSize];
    std::copy(bytes.cbegin(), bytes.cend(), raw);
    return WorkspaceKey(raw);
}

// Shared by every test; only its const members are called, so no state carries from one test to
// the next.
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
        // Empty salt and info are passed as empty QByteArrays, so hkdfSha256 has to accept
        // zero-length inputs.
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
        // The requested length is taken from the expected output (42 bytes in both rows).
        // Comparing hex text gives a readable diff when a case fails.
        QCOMPARE(CryptoService::hkdfSha256(ikm, salt, info, int(okm.size())).toHex(), okm.toHex());
    }

    // The key is shorter than a SHA-256 block, so this covers the key-padding path of hmacSha256.
    void hmacKnownAnswer() {
        // RFC 4231, test case 2.
        QCOMPARE(CryptoService::hmacSha256("Jefe", "what do ya want for nothing?").toHex(),
                 QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
    }

    // The GCM specification's test cases 13 to 16 (AES-256; 16 with associated data).
    void aesGcmKnownAnswers_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("nonce");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("aad");
        QTest::addColumn<QByteArray>("cipher");
        QTest::addColumn<QByteArray>("tag");
        const QByteArray zeroKey(32, '\0');
        // With empty plaintext and no associated data, the sealed output is only the 12 zero nonce
        // bytes followed by the tag.
        QTest::newRow("13") << zeroKey << QByteArray(12, '\0') << QByteArray() << QByteArray()
                            << QByteArray() << hex("530f8afbc74536b9a963b4f1c4cb738b");
        QTest::newRow("14") << zeroKey << QByteArray(12, '\0') << QByteArray(16, '\0')
                            << QByteArray() << hex("cea7403d4d606b6e074ec5d3baf39d18")
                            << hex("d0d1c8a799996bf0265b98b5d48ab919");
        // Rows 15 and 16 share this key, nonce, plaintext and ciphertext; both plaintext and
        // ciphertext are 64 bytes.
        const QByteArray key =
            hex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
        const QByteArray nonce = hex("cafebabefacedbaddecaf888");
        const QByteArray plain =
            hex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
                "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255");
        const QByteArray cipher =
            hex("522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
                "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad");
        QTest::newRow("15") << key << nonce << plain << QByteArray() << cipher
                            << hex("b094dac5d93471bdec1a502270e3cc6c");
        // In counter mode the first 60 ciphertext bytes depend only on the first 60 plaintext
        // bytes, so truncating both stays valid; the associated data changes only the tag.
        QTest::newRow("16 associated data")
            << key << nonce << plain.left(60) << hex("feedfacedeadbeeffeedfacedeadbeefabaddad2")
            << cipher.left(60) << hex("76fc6ece0f4e1768cddf8853bb2d551b");
    }
    void aesGcmKnownAnswers() {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, nonce);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, aad);
        QFETCH(QByteArray, cipher);
        QFETCH(QByteArray, tag);
        const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
        const QByteArray sealed = CryptoService::seal(k, nonce, plain, aad);
        // This pins seal's output layout as nonce, then ciphertext, then tag, the layout the
        // length checks further down rely on.
        QCOMPARE(sealed.toHex(), (nonce + cipher + tag).toHex());
        // open reports an authentication failure as nullopt rather than throwing, unlike the
        // decrypt helpers tested below.
        QCOMPARE(CryptoService::open(k, sealed, aad), std::optional<QByteArray>(plain));
        // Appending one byte to the associated data must break authentication.
        if (!aad.isEmpty())
            QCOMPARE(CryptoService::open(k, sealed, aad + 'x'), std::nullopt);
    }

    // RFC 9106 section 5.3 (Argon2id with a secret and associated data, 4 lanes), and the
    // Argon2id v1.3 case of libargon2's own test suite (no secret, 64 MiB).
    void argon2idKnownAnswers_data() {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<QByteArray>("secret");
        QTest::addColumn<QByteArray>("ad");
        QTest::addColumn<quint32>("memoryKiB");
        QTest::addColumn<quint32>("iterations");
        QTest::addColumn<quint32>("parallelism");
        QTest::addColumn<QByteArray>("tag");
        QTest::newRow("RFC 9106 5.3")
            << QByteArray(32, '\x01') << QByteArray(16, '\x02') << QByteArray(8, '\x03')
            << QByteArray(12, '\x04') << quint32(32) << quint32(3) << quint32(4)
            << hex("0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659");
        // 65536 KiB is 64 MiB with 2 passes on 1 lane, so this row is the slowest case in the
        // file.
        QTest::newRow("libargon2 test suite")
            << QByteArray("password") << QByteArray("somesalt") << QByteArray() << QByteArray()
            << quint32(65536) << quint32(2) << quint32(1)
            << hex("09316115d5cf24ed5a15a31a3ba326e5cf32edc24702987c02b6566f61913cf7");
    }
    void argon2idKnownAnswers() {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(QByteArray, secret);
        QFETCH(QByteArray, ad);
        QFETCH(quint32, memoryKiB);
        QFETCH(quint32, iterations);
        QFETCH(quint32, parallelism);
        QFETCH(QByteArray, tag);
        // The braced order is memory in KiB, then iterations, then parallelism, which matches the
        // columns above.
        const Argon2id::Parameters parameters{memoryKiB, iterations, parallelism};
        QCOMPARE(Argon2id::derive(password, salt, parameters, 32, secret, ad).toHex(), tag.toHex());
        // deriveArgon2idKey takes no secret or associated data, so it can only be compared on rows
        // that use neither.
        if (secret.isEmpty()) {
            // The workspace key is that tag of the passphrase's UTF-8 bytes.
            QVERIFY(CryptoService::deriveArgon2idKey(QString::fromUtf8(password), salt,
                                                     parameters) == keyFrom(tag));
        }
        // Zero iterations must be rejected with a QuilletError instead of producing a tag.
        QVERIFY_THROWS_EXCEPTION(QuilletError,
                                 Argon2id::derive(password, salt, {memoryKiB, 0, parallelism}, 32));
    }

    // Format 2 binds a record's ciphertexts to its id; format 1 stays as it was, and a cipher
    // with both keys reads both.
    void workspaceFormats() {
        const auto passphraseKey =
            std::make_shared<const WorkspaceKey>(crypto.deriveWorkspaceKey(QStringLiteral("p")));
        // The parameters are 8 MiB, one pass, one lane and a fixed 16-byte salt: cheap enough for
        // a test, and deterministic.
        const auto argon2idKey =
            std::make_shared<const WorkspaceKey>(CryptoService::deriveArgon2idKey(
                QStringLiteral("p"), QByteArray(16, 's'), {8 * 1024, 1, 1}));
        // first holds only the passphrase key and writes format 1. second holds both keys and
        // writes format 2 under the Argon2id key, as the two writeKey checks at the end confirm.
        const WorkspaceCipher first(passphraseKey);
        const WorkspaceCipher second(passphraseKey, argon2idKey);
        const SyncClipPayload payload{QStringLiteral("secret text")};
        const QString id = QStringLiteral("3f0c3c1e-8c52-4a53-9d8e-0a4f3f7d2b11");
        const QString other = QStringLiteral("7b1d2e4a-1111-4c1e-9a0d-5e6f7a8b9c0d");

        const QString old = first.encryptPayload(payload, id);
        QCOMPARE(WorkspaceCipher::formatOf(old), 1);
        QCOMPARE(crypto.decryptPayload(old, *passphraseKey), payload);
        // Decrypting under a different id still succeeds, because a format-1 ciphertext carries no
        // id binding.
        QCOMPARE(second.decryptPayload(old, other), payload); // format 1 is bound to nothing

        const QString strong = second.encryptPayload(payload, id);
        QVERIFY(strong.startsWith(QLatin1String("v2:")));
        QCOMPARE(WorkspaceCipher::formatOf(strong), 2);
        QCOMPARE(second.decryptPayload(strong, id), payload);
        // The same key with a different id must fail; this failure is what binding a ciphertext to
        // its record means.
        QVERIFY_THROWS_EXCEPTION(QuilletError, second.decryptPayload(strong, other));
        QVERIFY_THROWS_EXCEPTION(QuilletError, first.decryptPayload(strong, id));
        // The bare CryptoService decryptor does not read the v2 form, so it throws rather than
        // returning data.
        QVERIFY_THROWS_EXCEPTION(QuilletError, crypto.decryptPayload(strong, *passphraseKey));

        const QByteArray image("png bytes");
        const QByteArray strongBlob = second.encryptBlob(image, id);
        QCOMPARE(second.decryptBlob(strongBlob, id), image);
        QVERIFY_THROWS_EXCEPTION(QuilletError, second.decryptBlob(strongBlob, other));
        QVERIFY_THROWS_EXCEPTION(QuilletError, first.decryptBlob(strongBlob, id));
        // A format-1 blob written by first is read by second under any id, because format 1 binds
        // nothing.
        QCOMPARE(second.decryptBlob(first.encryptBlob(image, id), other), image);
        QVERIFY(second.writeKey() == *argon2idKey);
        QVERIFY(first.writeKey() == *passphraseKey);
    }

    void derivationFollowsTheFormat() {
        // salt = HMAC(P, label); key = HKDF(ikm P, salt, info label), computed here from the
        // primitives the known-answer tests above pin down.
        const QByteArray label(CryptoService::kKeyLabel);
        // The passphrases cover empty, padded and non-ASCII text. Only UTF-8 encoding is applied,
        // with no trimming or normalisation, which the spaces check below confirms.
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
        // The two encryptions differ because each one draws a fresh nonce; decrypting both shows
        // that the difference lies only in the nonce.
        QVERIFY(a != b);
        QCOMPARE(crypto.decryptPayload(a, key), payload);
        QCOMPARE(crypto.decryptPayload(b, key), payload);
        // The plaintext is the compact JSON of the present fields only.
        const QByteArray raw = QByteArray::fromBase64(a.toLatin1());
        // The length adds up only without padding or compression: 12 nonce bytes, the JSON text
        // and 16 tag bytes, so n bytes of JSON give n + 28.
        QCOMPARE(raw.size(), 12 + qsizetype(payload.toJsonText().size()) + 16);
    }

    void wrongKeyNeverYieldsData() {
        const QString text = crypto.encryptPayload({QStringLiteral("x")},
                                                   crypto.deriveWorkspaceKey(QStringLiteral("a")));
        // A wrong key must throw, never return a payload decoded from the wrong plaintext.
        QVERIFY_THROWS_EXCEPTION(
            QuilletError,
            crypto.decryptPayload(text, crypto.deriveWorkspaceKey(QStringLiteral("b"))));
    }

    void everyChangedByteFails() {
        const WorkspaceKey key = crypto.deriveWorkspaceKey(QStringLiteral("k"));
        const QByteArray sealed = crypto.encryptBlob(QByteArray("image bytes"), key);
        // Flipping the low bit of each byte in turn, nonce and tag included, must fail both as a
        // raw blob and as base64 payload text.
        for (qsizetype i = 0; i < sealed.size(); ++i) {
            QByteArray changed = sealed;
            changed[i] = char(changed[i] ^ 0x01);
            QVERIFY_THROWS_EXCEPTION(QuilletError, crypto.decryptBlob(changed, key));
            const QString text = QString::fromLatin1(changed.toBase64());
            QVERIFY_THROWS_EXCEPTION(QuilletError, crypto.decryptPayload(text, key));
        }
        // Each iteration changed a copy, so the original still has to decrypt; this shows the
        // failures came from the flips.
        QCOMPARE(crypto.decryptBlob(sealed, key), QByteArray("image bytes"));
    }

    void shortInputs_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("payloadMessage");
        QTest::addColumn<QString>("blobMessage");
        // 28 bytes is nonce plus tag with an empty body and is still rejected by the length check.
        // 29 bytes gets past that check and fails later with another message; an empty expected
        // message means any message except the length one.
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
            // Only the payload path has its error kind checked; the blob path below checks
            // messages only.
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
        // An empty image seals to exactly 28 bytes, which the shortInputs rule rejects, so an
        // empty blob can be written but never read back.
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
        // Sealing with encryptBlob and encoding as base64 yields valid payload text whose
        // plaintext passes authentication, so each row fails only at parsing.
        const QString text = QString::fromLatin1(crypto.encryptBlob(plain, key).toBase64());
        QVERIFY_THROWS_EXCEPTION(QuilletError, crypto.decryptPayload(text, key));
    }

    void passphraseStorage() {
        testing::FakeSecureStore store;
        PassphraseStorage storage(store);
        QVERIFY(!testing::waitFor(storage.hasPassphrase()));
        // An empty saved passphrase counts as none for hasPassphrase, yet readPassphrase still
        // returns it as an empty string rather than nullopt.
        testing::waitFor(storage.savePassphrase(QString()));
        QVERIFY(!testing::waitFor(storage.hasPassphrase()));
        QCOMPARE(testing::waitFor(storage.readPassphrase()), std::optional<QString>(QString()));
        testing::waitFor(storage.savePassphrase(QStringLiteral(" secret ")));
        QVERIFY(testing::waitFor(storage.hasPassphrase()));
        // The value is stored verbatim under this keyring name, spaces included.
        QCOMPARE(store.values[QStringLiteral("sync_encryption_passphrase")],
                 QStringLiteral(" secret "));
        store.failReads = true;
        // A failing keyring read must propagate as an exception, not read as having no passphrase.
        QVERIFY_THROWS_EXCEPTION(QuilletError, testing::waitFor(storage.hasPassphrase()));
    }
};

// A GUI-less application still runs the event loop that waitFor nests inside.
QTEST_GUILESS_MAIN(TestCrypto)
#include "tst_crypto.moc"
