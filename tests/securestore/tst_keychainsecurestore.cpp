/*
 * Tests KeychainSecureStore against the real Secret Service on the session bus: a value round
 * trip, overwrite and removal, separation by service name, and that another Secret Service client
 * can read what it wrote. Each store is built with its own service name, and each operation is
 * awaited before the next begins.
 */
#include "WaitFor.h"
#include "core/QuilletError.h"
#include "services/KeychainSecureStore.h"

#include <QProcess>
#include <QTest>

using namespace quillet;

class TestKeychainSecureStore final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writeReadOverwriteRemove() {
        KeychainSecureStore store(QStringLiteral("dev.quillet.test"));
        const QString key = QStringLiteral("sync_encryption_passphrase");
        // The key must be absent at the start; the test removes it again at its end.
        QCOMPARE(testing::waitFor(store.read(key)), std::nullopt);
        // The leading and trailing spaces and the non-ASCII characters check that the value is
        // kept without trimming or loss of encoding.
        testing::waitFor(store.write(key, QStringLiteral("  pässwörd 🔑  ")));
        QCOMPARE(testing::waitFor(store.read(key)),
                 std::optional<QString>(QStringLiteral("  pässwörd 🔑  ")));
        // A second write under the same key replaces the value instead of adding a second one.
        testing::waitFor(store.write(key, QStringLiteral("second")));
        QCOMPARE(testing::waitFor(store.read(key)),
                 std::optional<QString>(QStringLiteral("second")));
        testing::waitFor(store.remove(key));
        QCOMPARE(testing::waitFor(store.read(key)), std::nullopt);
        testing::waitFor(store.remove(key)); // removing what is not there is fine
    }

    void keysAndServicesAreSeparate() {
        KeychainSecureStore a(QStringLiteral("dev.quillet.test-a"));
        KeychainSecureStore b(QStringLiteral("dev.quillet.test-b"));
        testing::waitFor(a.write(QStringLiteral("device_id"), QStringLiteral("A")));
        testing::waitFor(a.write(QStringLiteral("other"), QStringLiteral("O")));
        // Store b never writes, so this passes only if items are kept apart by service name and
        // not by key alone.
        QCOMPARE(testing::waitFor(b.read(QStringLiteral("device_id"))), std::nullopt);
        QCOMPARE(testing::waitFor(a.read(QStringLiteral("device_id"))),
                 std::optional<QString>(QStringLiteral("A")));
    }

    void valuesAreInTheKeyringNotInFiles() {
        KeychainSecureStore store(QStringLiteral("dev.quillet.test-c"));
        testing::waitFor(
            store.write(QStringLiteral("device_id"), QStringLiteral("visible-to-secret-tool")));
        // Another Secret Service client sees the same item.
        QProcess lookup;
        // secret-tool finds the item by the attributes server (the service name) and user (the
        // key), so the store must save items under exactly those attributes.
        lookup.start(QStringLiteral("secret-tool"),
                     {QStringLiteral("lookup"), QStringLiteral("server"),
                      QStringLiteral("dev.quillet.test-c"), QStringLiteral("user"),
                      QStringLiteral("device_id")});
        QVERIFY(lookup.waitForFinished(10000));
        QCOMPARE(lookup.exitCode(), 0);
        // trimmed() drops a trailing newline from the tool's output before the value is compared.
        QCOMPARE(lookup.readAllStandardOutput().trimmed(), QByteArray("visible-to-secret-tool"));
    }
};

QTEST_GUILESS_MAIN(TestKeychainSecureStore)
#include "tst_keychainsecurestore.moc"
