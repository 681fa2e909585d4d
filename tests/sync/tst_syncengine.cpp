#include "LocalbaseStack.h"
#include "SyncTestDevice.h"
#include "WaitFor.h"

#include "core/SystemClock.h"
#include "core/Uuid.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"
#include "services/LaunchAtStartupService.h"
#include "services/SettingsService.h"
#include "sync/SyncEngine.h"
#include "sync/supabase/SupabaseInitializer.h"
#include "sync/supabase/SupabaseSyncBackend.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

const QString kPassword = QStringLiteral("device password");

} // namespace

// The sync engine against the local stand-in of a hosted project.
class TestSyncEngine final : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalbaseStack> m_stack;
    FakeSecureStore m_sessions;
    QString m_email;

    // A new account for each test, so that tests see only their own records.
    void newAccount() {
        static int n = 0;
        m_email = QStringLiteral("engine%1@example.org").arg(++n);
        QVERIFY(m_stack->createUser(m_email, kPassword));
    }

private Q_SLOTS:
    void initTestCase() {
        m_stack = std::make_unique<LocalbaseStack>();
        QVERIFY2(m_stack->isRunning(), qPrintable(m_stack->error()));
    }
    void init() {
        SupabaseInitializer::reset();
        m_sessions.values.clear();
        SupabaseInitializer::setEnvironment({&m_sessions, &SystemClock::instance(), {}});
        newAccount();
    }
    void cleanupTestCase() { SupabaseInitializer::reset(); }

    void statusFollowsWhatIsMissing_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("signIn");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const int disconnected = int(SyncStatus::Disconnected);
        QTest::newRow("sync off") << 0 << false << disconnected << QString();
        QTest::newRow("no backend") << 1 << false << disconnected
                                    << "Configure a sync backend in settings";
        QTest::newRow("no passphrase") << 2 << false << disconnected
                                       << "Set an encryption passphrase in Privacy settings";
        QTest::newRow("signed out") << 3 << false << disconnected << "Sign in to start syncing";
        QTest::newRow("signed in") << 3 << true << int(SyncStatus::Synced) << QString();
    }
    void statusFollowsWhatIsMissing() {
        QFETCH(int, level);
        QFETCH(bool, signIn);
        QFETCH(int, status);
        QFETCH(QString, message);
        SyncTestDevice device;
        device.start(*m_stack, level, QStringLiteral("pass one"));
        if (signIn)
            testing::waitFor(device.engine.signIn(m_email, kPassword));
        QCOMPARE(int(device.engine.status()), status);
        QCOMPARE(device.engine.statusMessage().value_or(QString()), message);
        QCOMPARE(device.engine.isUnlocked(), level >= 3);
        if (signIn) {
            QCOMPARE(device.engine.connectedDevices().size(), 1);
            QVERIFY(device.engine.connectedDevices().first().isCurrentDevice);
            QCOMPARE(device.settings.settings().syncEmail, m_email);
            // Signing out keeps the key; signing in again needs no passphrase.
            testing::waitFor(device.engine.signOut());
            QCOMPARE(int(device.engine.status()), int(SyncStatus::Disconnected));
            QVERIFY(device.engine.isUnlocked());
            QVERIFY(device.engine.connectedDevices().isEmpty());
            QVERIFY(!errorOf(device.engine.signIn(m_email, QStringLiteral("wrong"))).isEmpty());
        }
    }

    void twoDevicesStayInStep() {
        SyncTestDevice a;
        SyncTestDevice b;
        a.start(*m_stack, 3, QStringLiteral("shared secret"));
        b.start(*m_stack, 3, QStringLiteral("shared secret"));
        testing::waitFor(a.engine.signIn(m_email, kPassword));
        testing::waitFor(b.engine.refreshConnection());
        QCOMPARE(int(b.engine.status()), int(SyncStatus::Synced));

        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(10, 200, 90));
        const QString png = a.dir.path() + QStringLiteral("/shot.png");
        QVERIFY(picture.save(png));
        const ClipboardItem text = a.capture({.text = QStringLiteral("hello\n  from A")});
        const ClipboardItem link = a.capture({.type = ClipboardItemType::Link,
                                              .url = QStringLiteral("https://www.debian.org"),
                                              .text = QStringLiteral("https://www.debian.org")});
        const ClipboardItem image =
            a.capture({.type = ClipboardItemType::Image, .imageUrl = png});
        QTRY_VERIFY_WITH_TIMEOUT(b.find(text.id()) && b.find(link.id()) && b.find(image.id()),
                                 10'000);
        QCOMPARE(b.find(text.id())->text(), text.text());
        QCOMPARE(b.find(link.id())->url(), link.url());
        QCOMPARE(b.find(text.id())->originDeviceId(), a.repo.deviceId());
        QFile received(b.find(image.id())->imageUrl().value_or(QString()));
        QVERIFY(received.fileName().startsWith(b.repo.imageFolder()));
        QVERIFY(received.open(QIODevice::ReadOnly));
        QFile sent(png);
        QVERIFY(sent.open(QIODevice::ReadOnly));
        QCOMPARE(received.readAll(), sent.readAll());

        // B pins A's entry: that stays on B (only the origin device pushes an entry).
        const ClipboardBoard bBoard =
            testing::waitFor(b.boards.createBoard(QStringLiteral("B's board"), 0xFF3B82F6));
        testing::waitFor(b.repo.pinItem(text.id(), bBoard.id()));
        QTest::qWait(1500);
        QVERIFY(!a.find(text.id())->boardId());
        QVERIFY(a.boards.boards().isEmpty());
        // A pins its own entry: the board and the pin arrive on B (newer wins there).
        const ClipboardBoard aBoard =
            testing::waitFor(a.boards.createBoard(QStringLiteral("Recipes"), 0xFF22C55E));
        testing::waitFor(a.repo.pinItem(link.id(), aBoard.id()));
        QTRY_VERIFY_WITH_TIMEOUT(b.find(link.id())->boardId() == aBoard.id(), 10'000);
        QCOMPARE(b.boards.boardById(aBoard.id())->label(), QStringLiteral("Recipes"));
        QCOMPARE(b.boards.boardById(aBoard.id())->color(), 0xFF22C55Eu);

        // A device on another passphrase receives nothing and keeps its status.
        SyncTestDevice c;
        c.start(*m_stack, 3, QStringLiteral("another secret"));
        testing::waitFor(c.engine.refreshConnection());
        QCOMPARE(int(c.engine.status()), int(SyncStatus::Synced));
        QTest::qWait(1000);
        QVERIFY(c.repo.items().isEmpty());
        QCOMPARE(int(c.engine.status()), int(SyncStatus::Synced));
        QCOMPARE(c.engine.connectedDevices().size(), 3);

        // The export holds what the account holds, decrypted; C cannot read it.
        QList<QPair<qsizetype, qsizetype>> told;
        const SyncDataExport exported =
            testing::waitFor(a.engine.exportSyncedData([&told](qsizetype done, qsizetype total) {
                told.append({done, total});
            }));
        QCOMPARE(told, (QList<QPair<qsizetype, qsizetype>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
        QCOMPARE(exported.clips.size(), std::size_t(3));
        QCOMPARE(exported.images.size(), std::size_t(1));
        QCOMPARE(exported.userEmail, m_email);
        QCOMPARE(testing::waitFor(c.engine.exportSyncedData()).failedClipIds.size(), 3);
    }

    void remoteRecordsAreUntrusted() {
        SyncTestDevice a;
        a.start(*m_stack, 3, QStringLiteral("shared secret"));
        testing::waitFor(a.engine.signIn(m_email, kPassword));
        // A hostile device with the passphrase: records naming files outside the image folder.
        QTemporaryDir outside;
        const QString victim = outside.path() + QStringLiteral("/victim.png");
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("keep me") == 7);
        file.close();
        CryptoService crypto;
        const WorkspaceKey key = crypto.deriveWorkspaceKey(QStringLiteral("shared secret"));
        const auto hostile = [&](const QString& id, const QString& type,
                                 std::optional<QString> blob, QString ciphertext = {}) {
            SyncRecord r;
            r.id = id;
            r.originDeviceId = QStringLiteral("hostile");
            r.createdAt = SystemClock::instance().nowUtc();
            r.updatedAt = r.createdAt;
            r.type = type;
            r.ciphertext = ciphertext.isEmpty()
                               ? crypto.encryptPayload({.imageUrl = victim, .metadata = {}}, key)
                               : ciphertext;
            r.blobPath = std::move(blob);
            return r;
        };
        SupabaseSyncBackend backend;
        const QString user = a.engine.currentUser()->id;
        const QString goodId = randomUuid();
        testing::waitFor(backend.upsertClip(user, hostile(goodId, QStringLiteral("image"), std::nullopt)));
        testing::waitFor(backend.upsertClip(user, hostile(QStringLiteral(".."), QStringLiteral("image"),
                                                 user + QStringLiteral("/x"))));
        testing::waitFor(backend.upsertClip(user, hostile(QStringLiteral("..\\\\evil"), QStringLiteral("text"),
                                                 std::nullopt)));
        testing::waitFor(backend.upsertClip(user, hostile(QStringLiteral("big"), QStringLiteral("text"),
                                                 std::nullopt, QString(300'000, QLatin1Char('A')))));
        testing::waitFor(backend.upsertClip(user, hostile(randomUuid(), QStringLiteral("image"),
                                                 QStringLiteral("../../etc/passwd"))));
        QTRY_VERIFY_WITH_TIMEOUT(a.find(goodId), 10'000);
        QTest::qWait(500);
        // The image entry points at no file at all; deleting it leaves the victim alone.
        QVERIFY(!a.find(goodId)->imageUrl());
        testing::waitFor(a.repo.removeItem(goodId));
        QVERIFY(QFile::exists(victim));
        QVERIFY(!a.find(QStringLiteral("..")) && !a.find(QStringLiteral("..\\\\evil")));
        QVERIFY(QDir(a.repo.imageFolder()).entryList(QDir::Files).isEmpty());
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList{"victim.png"});
        QCOMPARE(int(a.engine.status()), int(SyncStatus::Synced));
    }

    void retentionAndNewerWins() {
        SyncTestDevice a;
        SyncTestDevice b;
        a.start(*m_stack, 3, QStringLiteral("s"));
        b.start(*m_stack, 3, QStringLiteral("s"));
        testing::waitFor(a.engine.signIn(m_email, kPassword));
        testing::waitFor(b.engine.refreshConnection());
        const ClipboardItem fromB = b.capture({.text = QStringLiteral("from B")});
        QTRY_VERIFY_WITH_TIMEOUT(a.find(fromB.id()), 10'000);
        SupabaseSyncBackend backend;
        const QString user = a.engine.currentUser()->id;
        // A record no newer than the local copy changes nothing.
        SyncRecord stale = testing::waitFor(backend.fetchAllClips(user)).first();
        stale.updatedAt = *a.find(fromB.id())->updatedAt();
        CryptoService crypto;
        stale.ciphertext = crypto.encryptPayload({.text = QStringLiteral("changed")},
                                                 crypto.deriveWorkspaceKey(QStringLiteral("s")));
        testing::waitFor(backend.upsertClip(user, stale));
        QTest::qWait(800);
        QCOMPARE(a.find(fromB.id())->text(), QStringLiteral("from B"));
        const int decrypted = a.engine.counters().recordsDecrypted;
        // A retention of 0 days on A removes every record pushed before its cycle: B's too.
        testing::waitFor(a.settings.setRetentionDays(0));
        QTRY_COMPARE(int(a.engine.status()), int(SyncStatus::Synced));
        QTRY_VERIFY(testing::waitFor(backend.fetchAllClips(user)).isEmpty());
        // Nothing was decrypted for deliveries that changed nothing.
        QCOMPARE(a.engine.counters().recordsDecrypted, decrypted);
    }
};

QTEST_GUILESS_MAIN(TestSyncEngine)
#include "tst_syncengine.moc"
