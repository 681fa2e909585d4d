/*
 * Drives the sync engine through QtTest against the fixture's backend stack, with several
 * SyncTestDevice objects acting as separate devices on one shared account. Each test starts its
 * devices at a setup level with a passphrase. It then signs one device in, or refreshes a device's
 * connection. Changes are made by capturing or pinning on a device, or by writing records straight
 * through SupabaseSyncBackend. QTRY macros then poll until the effect shows on another device or
 * in the stored records. The fixture is started once, its beginTest runs before every test
 * function, and it is finished after the last one.
 */
#include "EarlierDeviceRecord.h"
#include "LocalbaseStack.h"
#include "SyncAccountFixture.h"
#include "SyncTestDevice.h"
#include "WaitFor.h"

#include "core/SystemClock.h"
#include "core/Uuid.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"
#include "services/LaunchAtStartupService.h"
#include "services/SettingsService.h"
#include "sync/SyncEngine.h"
#include "sync/crypto/WorkspaceCipher.h"
#include "sync/supabase/SupabaseSyncBackend.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace quillet;
using namespace quillet::testing;

// The sync engine against the local stand-in of a hosted project.
class TestSyncEngine final : public QObject {
    Q_OBJECT

    SyncAccountFixture m_fixture{QStringLiteral("engine")};

private Q_SLOTS:
    // QtTest calls this once, before any test function, so the account and stack exist for every
    // test.
    void initTestCase() { m_fixture.start(); }
    // QtTest calls this before each test function and before each data row, so every row starts
    // from beginTest.
    void init() { m_fixture.beginTest(); }
    // Runs once after the last test function.
    void cleanupTestCase() { m_fixture.finish(); }

    // Each row gives the setup level passed to SyncTestDevice::start, whether to sign in, and the
    // expected status and message. Between levels 1 and 3 the message names the step still
    // missing; level 0 expects no message at all.
    void statusFollowsWhatIsMissing_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("signIn");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Statuses travel through the table as int, so QFETCH reads a plain int and every
        // comparison below casts the engine's status to int too.
        const int disconnected = int(SyncStatus::Disconnected);
        QTest::newRow("sync off") << 0 << false << disconnected << QString();
        QTest::newRow("no backend")
            << 1 << false << disconnected << "Configure a sync backend in settings";
        QTest::newRow("no passphrase")
            << 2 << false << disconnected << "Set an encryption passphrase in Privacy settings";
        QTest::newRow("signed out") << 3 << false << disconnected << "Sign in to start syncing";
        QTest::newRow("signed in") << 3 << true << int(SyncStatus::Synced) << QString();
    }
    // The device lives only for one row, so rows never share an engine.
    void statusFollowsWhatIsMissing() {
        QFETCH(int, level);
        QFETCH(bool, signIn);
        QFETCH(int, status);
        QFETCH(QString, message);
        SyncTestDevice device;
        device.start(m_fixture.stack(), level, QStringLiteral("pass one"));
        if (signIn)
            testing::waitFor(device.engine.signIn(m_fixture.email(), SyncAccountFixture::password));
        QCOMPARE(int(device.engine.status()), status);
        // An absent message becomes an empty string here, which is why the first and last rows
        // carry QString().
        QCOMPARE(device.engine.statusMessage().value_or(QString()), message);
        // Unlocking depends only on the level. At level 3 the engine is unlocked even while signed
        // out.
        QCOMPARE(device.engine.isUnlocked(), level >= 3);
        if (signIn) {
            // Right after sign-in the only device listed is this one, and it is flagged as
            // current.
            QCOMPARE(device.engine.connectedDevices().size(), 1);
            QVERIFY(device.engine.connectedDevices().first().isCurrentDevice);
            QCOMPARE(device.settings.settings().syncEmail, m_fixture.email());
            // Signing out keeps the key; signing in again needs no passphrase.
            testing::waitFor(device.engine.signOut());
            QCOMPARE(int(device.engine.status()), int(SyncStatus::Disconnected));
            QVERIFY(device.engine.isUnlocked());
            QVERIFY(device.engine.connectedDevices().isEmpty());
            // The key was kept after sign-out, so this only checks that a wrong account password
            // still yields a non-empty error.
            QVERIFY(!errorOf(device.engine.signIn(m_fixture.email(), QStringLiteral("wrong")))
                         .isEmpty());
        }
    }

    // A signs in, but B never calls signIn; refreshConnection alone is expected to bring B to
    // Synced on the same account.
    void twoDevicesStayInStep() {
        SyncTestDevice a;
        SyncTestDevice b;
        a.start(m_fixture.stack(), 3, QStringLiteral("shared secret"));
        b.start(m_fixture.stack(), 3, QStringLiteral("shared secret"));
        testing::waitFor(a.engine.signIn(m_fixture.email(), SyncAccountFixture::password));
        testing::waitFor(b.engine.refreshConnection());
        QCOMPARE(int(b.engine.status()), int(SyncStatus::Synced));

        // A 64x48 solid picture saved in A's directory serves as the image source; its bytes are
        // compared with B's copy further down.
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(10, 200, 90));
        const QString png = a.dir.path() + QStringLiteral("/shot.png");
        QVERIFY(picture.save(png));
        // Captures use designated initializers, so any field not named keeps its default.
        const ClipboardItem text = a.capture({.text = QStringLiteral("hello\n  from A")});
        const ClipboardItem link = a.capture({.type = ClipboardItemType::Link,
                                              .url = QStringLiteral("https://www.debian.org"),
                                              .text = QStringLiteral("https://www.debian.org")});
        const ClipboardItem image = a.capture({.type = ClipboardItemType::Image, .imageUrl = png});
        // For a Files entry, text holds the display paths one per line, and files holds "cut"
        // followed by percent-encoded file URLs.
        const ClipboardItem files =
            a.capture({.type = ClipboardItemType::Files,
                       .text = QStringLiteral("/home/a/r\u00e9sum\u00e9.pdf\n/home/a/Photos"),
                       .metadata = QStringLiteral("2 files"),
                       .files = QStringLiteral(
                           "cut\nfile:///home/a/r%C3%A9sum%C3%A9.pdf\nfile:///home/a/Photos")});
        // Polls for up to 10 seconds until the three plain entries exist on B; the Files entry is
        // awaited separately below.
        QTRY_VERIFY_WITH_TIMEOUT(b.find(text.id()) && b.find(link.id()) && b.find(image.id()),
                                 10'000);
        QCOMPARE(b.find(text.id())->text(), text.text());
        // Files arrive as their names, with nothing to find on this device.
        QTRY_VERIFY_WITH_TIMEOUT(b.find(files.id()), 10'000);
        QCOMPARE(b.find(files.id())->type(), ClipboardItemType::Files);
        // Only the last path segment of each line survives, so "/home/a/Photos" arrives as
        // "Photos", and B receives no files payload.
        QCOMPARE(b.find(files.id())->text(),
                 std::optional<QString>(QStringLiteral("r\u00e9sum\u00e9.pdf\nPhotos")));
        QCOMPARE(b.find(files.id())->files(), std::nullopt);
        QCOMPARE(b.find(link.id())->url(), link.url());
        // An entry keeps the origin device of A, where it was captured, even on B.
        QCOMPARE(b.find(text.id())->originDeviceId(), a.repo.deviceId());
        // The received image must be a file inside B's own image folder with exactly the bytes A
        // saved.
        QFile received(b.find(image.id())->imageUrl().value_or(QString()));
        QVERIFY(received.fileName().startsWith(b.repo.imageFolder()));
        QVERIFY(received.open(QIODevice::ReadOnly));
        QFile sent(png);
        QVERIFY(sent.open(QIODevice::ReadOnly));
        QCOMPARE(received.readAll(), sent.readAll());

        // B pins A's entry: the board and the pin arrive on A, the entry stays A's.
        const ClipboardBoard bBoard =
            testing::waitFor(b.boards.createBoard(QStringLiteral("B's board"), 0xFF3B82F6));
        testing::waitFor(b.repo.pinItem(text.id(), bBoard.id()));
        QTRY_VERIFY_WITH_TIMEOUT(a.find(text.id())->boardId() == bBoard.id(), 10'000);
        QCOMPARE(a.boards.boardById(bBoard.id())->label(), QStringLiteral("B's board"));
        // Pinning on B changes the entry's board on A but not its origin device.
        QCOMPARE(a.find(text.id())->originDeviceId(), a.repo.deviceId());
        // A pins its own entry: the board and the pin arrive on B (newer wins there).
        const ClipboardBoard aBoard =
            testing::waitFor(a.boards.createBoard(QStringLiteral("Recipes"), 0xFF22C55E));
        testing::waitFor(a.repo.pinItem(link.id(), aBoard.id()));
        QTRY_VERIFY_WITH_TIMEOUT(b.find(link.id())->boardId() == aBoard.id(), 10'000);
        QCOMPARE(b.boards.boardById(aBoard.id())->label(), QStringLiteral("Recipes"));
        QCOMPARE(b.boards.boardById(aBoard.id())->color(), 0xFF22C55Eu);

        // A device on another passphrase receives nothing and keeps its status.
        SyncTestDevice c;
        c.start(m_fixture.stack(), 3, QStringLiteral("another secret"));
        testing::waitFor(c.engine.refreshConnection());
        QCOMPARE(int(c.engine.status()), int(SyncStatus::Synced));
        // A fixed one-second wait, because this check expects nothing to arrive and there is
        // nothing to poll for.
        QTest::qWait(1000);
        QVERIFY(c.repo.items().isEmpty());
        QCOMPARE(int(c.engine.status()), int(SyncStatus::Synced));
        // The account now lists three devices: A, B and C.
        QCOMPARE(c.engine.connectedDevices().size(), 3);

        // The export holds what the account holds, decrypted; C cannot read it.
        QList<QPair<qsizetype, qsizetype>> told;
        const SyncDataExport exported =
            testing::waitFor(a.engine.exportSyncedData([&told](qsizetype done, qsizetype total) {
                told.append({done, total});
            }));
        QCOMPARE(told,
                 (QList<QPair<qsizetype, qsizetype>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
        QCOMPARE(exported.clips.size(), std::size_t(4));
        // The lambda's parameter is const auto&, so its type is dependent and the member template
        // call needs the template keyword.
        const auto exportedFiles =
            std::find_if(exported.clips.begin(), exported.clips.end(), [&files](const auto& clip) {
                return clip["id"].template get<std::string>() == files.id().toStdString();
            });
        QVERIFY(exportedFiles != exported.clips.end());
        QCOMPARE((*exportedFiles)["type"].get<std::string>(), std::string("files"));
        // The export lists file names as a JSON array. The dump of the whole clip contains no
        // "/home/a", so full local paths are absent from the export.
        QCOMPARE((*exportedFiles)["fileNames"].dump(),
                 std::string("[\"r\u00e9sum\u00e9.pdf\",\"Photos\"]"));
        QVERIFY(exportedFiles->dump().find("/home/a") == std::string::npos);
        // Only the one image entry contributes an image to the export.
        QCOMPARE(exported.images.size(), std::size_t(1));
        QCOMPARE(exported.userEmail, m_fixture.email());
        // C's export reaches every record but decrypts none of them, so all four ids land in
        // failedClipIds.
        QCOMPARE(testing::waitFor(c.engine.exportSyncedData()).failedClipIds.size(), 4);
    }

    // Records are written straight to the backend with the shared passphrase, so the engine
    // decrypts them like real records. The payloads point at a file outside the image folder.
    void remoteRecordsAreUntrusted() {
        SyncTestDevice a;
        a.start(m_fixture.stack(), 3, QStringLiteral("shared secret"));
        testing::waitFor(a.engine.signIn(m_fixture.email(), SyncAccountFixture::password));
        // A hostile device with the passphrase: records naming files outside the image folder.
        QTemporaryDir outside;
        const QString victim = outside.path() + QStringLiteral("/victim.png");
        QFile file(victim);
        // The victim file holds seven bytes; the test later checks that it still exists after the
        // entry that names it is removed.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("keep me") == 7);
        file.close();
        CryptoService crypto;
        const WorkspaceKey key = crypto.deriveWorkspaceKey(QStringLiteral("shared secret"));
        // Every hostile record encrypts an imageUrl naming the victim, unless a ciphertext is
        // passed in its place, as the oversized record does.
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
        // The backend is used directly here, bypassing any engine, to write records as another
        // device would.
        SupabaseSyncBackend backend;
        const QString user = a.engine.currentUser()->id;
        const QString goodId = randomUuid();
        // A valid UUID of type image with no blob path; this is the one record the test waits for
        // on A.
        testing::waitFor(
            backend.upsertClip(user, hostile(goodId, QStringLiteral("image"), std::nullopt)));
        // The ".." id, the backslash id, the 300,000-character ciphertext and the
        // "../../etc/passwd" blob path are checked below only indirectly. The checks are that the
        // two odd ids never appear, the image folder stays empty, and the outside directory still
        // holds just the victim.
        testing::waitFor(
            backend.upsertClip(user, hostile(QStringLiteral(".."), QStringLiteral("image"),
                                             user + QStringLiteral("/x"))));
        testing::waitFor(backend.upsertClip(
            user, hostile(QStringLiteral("..\\\\evil"), QStringLiteral("text"), std::nullopt)));
        testing::waitFor(
            backend.upsertClip(user, hostile(QStringLiteral("big"), QStringLiteral("text"),
                                             std::nullopt, QString(300'000, QLatin1Char('A')))));
        testing::waitFor(backend.upsertClip(user, hostile(randomUuid(), QStringLiteral("image"),
                                                          QStringLiteral("../../etc/passwd"))));
        QTRY_VERIFY_WITH_TIMEOUT(a.find(goodId), 10'000);
        // QTRY waited only for goodId, so a short extra wait gives the other records time to be
        // delivered before the negative checks run.
        QTest::qWait(500);
        // The image entry points at no file at all; deleting it leaves the victim alone.
        QVERIFY(!a.find(goodId)->imageUrl());
        testing::waitFor(a.repo.removeItem(goodId));
        QVERIFY(QFile::exists(victim));
        QVERIFY(!a.find(QStringLiteral("..")) && !a.find(QStringLiteral("..\\\\evil")));
        QVERIFY(QDir(a.repo.imageFolder()).entryList(QDir::Files).isEmpty());
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList{"victim.png"});
        // None of these records moved the engine off Synced.
        QCOMPARE(int(a.engine.status()), int(SyncStatus::Synced));
    }

    // An account whose records predate workspace records stays on the passphrase-only key (as
    // devices of earlier versions read it); strengthened from A, every record is encrypted again
    // under Argon2id bound to its id, B follows by itself, and nothing is lost on the way.
    void oldWorkspaceStrengthenedFromOneDevice() {
        SyncTestDevice a;
        SyncTestDevice b;
        // Level 2 with no passphrase lets A sign in before any key exists, so the earlier-version
        // record can be stored first.
        a.start(m_fixture.stack(), 2, QString());
        b.start(m_fixture.stack(), 2, QString());
        testing::waitFor(a.engine.signIn(m_fixture.email(), SyncAccountFixture::password));
        const QString user = a.engine.currentUser()->id;
        // A record of a device of an earlier version, which is gone now.
        CryptoService crypto;
        const WorkspaceKey oldKey = crypto.deriveWorkspaceKey(QStringLiteral("shared"));
        const SyncRecord gone =
            earlierDeviceRecord(QStringLiteral("a device of an earlier version"),
                                QStringLiteral("from before"), oldKey);
        SupabaseSyncBackend backend;
        testing::waitFor(backend.upsertClip(user, gone));
        // The passphrase is set only after the old record is stored, so both engines find records
        // of format 1 and stay on the Passphrase key format.
        testing::waitFor(a.engine.configurePassphrase(QStringLiteral("shared")));
        testing::waitFor(b.engine.configurePassphrase(QStringLiteral("shared")));
        QCOMPARE(int(a.engine.keyFormat()), int(SyncEngine::KeyFormat::Passphrase));
        QVERIFY(a.engine.canStrengthen());
        QTRY_VERIFY_WITH_TIMEOUT(a.find(gone.id) && b.find(gone.id), 10'000);

        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 90));
        const QString png = b.dir.path() + QStringLiteral("/b.png");
        QVERIFY(picture.save(png));
        const ClipboardItem fromA = a.capture({.text = QStringLiteral("A, format 1")});
        const ClipboardItem image = b.capture({.type = ClipboardItemType::Image, .imageUrl = png});
        QTRY_VERIFY_WITH_TIMEOUT(
            b.find(fromA.id()) && a.find(image.id()) && a.find(image.id())->imageUrl(), 10'000);
        // Gathers the format number of every stored ciphertext into a set. A result of {1} or {2}
        // means every record shares that single format.
        const auto formats = [&] {
            QSet<int> seen;
            for (const SyncRecord& r : testing::waitFor(backend.fetchAllClips(user)))
                seen.insert(WorkspaceCipher::formatOf(r.ciphertext));
            return seen;
        };
        QCOMPARE(formats(), QSet<int>{1});
        // Syncs as before: the records read with the passphrase key alone, as earlier versions do.
        for (const SyncRecord& r : testing::waitFor(backend.fetchAllClips(user))) {
            try {
                crypto.decryptPayload(r.ciphertext, oldKey);
            } catch (const QuilletError&) {
                QFAIL("a record of format 1 does not read with the passphrase key alone");
            }
        }

        // Re-encryption finishes in the background, so the key format is polled for up to 20
        // seconds.
        testing::waitFor(a.engine.strengthenEncryption());
        QTRY_COMPARE_WITH_TIMEOUT(int(a.engine.keyFormat()), int(SyncEngine::KeyFormat::Argon2id),
                                  20'000);
        QCOMPARE(formats(), QSet<int>{2});
        // Once done, every record counted as needing strengthening has been strengthened.
        QCOMPARE(a.engine.strengthenedCount(), a.engine.toStrengthenCount());
        // The old key reads nothing any more. B, connected all along, follows by itself: the
        // records encrypted again reach it through its watch.
        for (const SyncRecord& r : testing::waitFor(backend.fetchAllClips(user)))
            QVERIFY_THROWS_EXCEPTION(QuilletError, crypto.decryptPayload(r.ciphertext, oldKey));
        QTRY_COMPARE_WITH_TIMEOUT(int(b.engine.keyFormat()), int(SyncEngine::KeyFormat::Argon2id),
                                  20'000);
        QTRY_COMPARE_WITH_TIMEOUT(int(b.engine.status()), int(SyncStatus::Synced), 10'000);
        // An entry captured on B after it switched formats must still reach A.
        const ClipboardItem later = b.capture({.text = QStringLiteral("B, format 2")});
        QTRY_VERIFY_WITH_TIMEOUT(a.find(later.id()), 10'000);
        // Nothing lost, images included: a third device reads everything afresh.
        SyncTestDevice c;
        c.start(m_fixture.stack(), 3, QStringLiteral("shared"));
        testing::waitFor(c.engine.refreshConnection());
        // Each id is polled on its own, so one missing entry fails with that id's check.
        for (const QString& id : {gone.id, fromA.id(), image.id(), later.id()})
            QTRY_VERIFY_WITH_TIMEOUT(c.find(id), 10'000);
        QFile received(c.find(image.id())->imageUrl().value_or(QString()));
        QVERIFY(received.open(QIODevice::ReadOnly));
        QFile sent(png);
        QVERIFY(sent.open(QIODevice::ReadOnly));
        QCOMPARE(received.readAll(), sent.readAll());
        QCOMPARE(c.find(gone.id)->text(), QStringLiteral("from before"));
    }

    // A device that dies right after starting to strengthen leaves the account migrating: the
    // next device to connect takes the re-encryption up and finishes it.
    void strengtheningInterruptedIsTakenUp() {
        SyncTestDevice a;
        a.start(m_fixture.stack(), 2, QString());
        testing::waitFor(a.engine.signIn(m_fixture.email(), SyncAccountFixture::password));
        const QString user = a.engine.currentUser()->id;
        CryptoService crypto;
        const WorkspaceKey oldKey = crypto.deriveWorkspaceKey(QStringLiteral("k"));
        SupabaseSyncBackend backend;
        QStringList ids;
        QList<SyncRecord> records;
        // Twenty records under the passphrase-only key, as if written by a device of an earlier
        // version.
        for (int i = 0; i < 20; ++i) {
            const SyncRecord r =
                earlierDeviceRecord(QStringLiteral("elsewhere"), QString::number(i), oldKey);
            records.append(r);
            ids.append(r.id);
        }
        testing::waitFor(backend.upsertClips(user, records));
        // What a device that died midway leaves: the record says migrating, and one record of
        // format 2 beside the others of format 1 (written under the salt of the record).
        SyncWorkspace migrating;
        migrating.keyFormat = SyncWorkspace::kArgon2idFormat;
        migrating.salt = CryptoService::randomBytes(16);
        migrating.memoryKiB = 64 * 1024;
        migrating.iterations = 4;
        migrating.parallelism = 1;
        migrating.migrating = true;
        testing::waitFor(backend.createWorkspace(user, migrating));
        // Holds both the passphrase-only key and the Argon2id key from the workspace salt, as the
        // device that stopped midway would.
        const WorkspaceCipher dying(
            std::make_shared<const WorkspaceKey>(crypto.deriveWorkspaceKey(QStringLiteral("k"))),
            std::make_shared<const WorkspaceKey>(CryptoService::deriveArgon2idKey(
                QStringLiteral("k"), migrating.salt, {64 * 1024, 4, 1})));
        // The stored updatedAt matches, so the rewrite is accepted and records[0] becomes the
        // single record of format 2.
        QVERIFY(testing::waitFor(backend.rewrapClip(
            user, records[0].id, records[0].updatedAt,
            dying.encryptPayload({.text = QStringLiteral("0")}, records[0].id))));
        // A newer version pushed meanwhile is never replaced by a re-encryption of the older.
        QVERIFY(!testing::waitFor(backend.rewrapClip(user, records[1].id,
                                                     records[1].updatedAt.addMicroseconds(-1),
                                                     QStringLiteral("v2:stale"))));

        // Setting the passphrase is what makes A find the migrating workspace and carry the
        // re-encryption on.
        testing::waitFor(a.engine.configurePassphrase(QStringLiteral("k")));
        QTRY_COMPARE_WITH_TIMEOUT(int(a.engine.keyFormat()), int(SyncEngine::KeyFormat::Argon2id),
                                  20'000);
        for (const QString& id : std::as_const(ids))
            QVERIFY(a.find(id));
        // Of the 20 records, one was already at format 2, so 19 remain to be strengthened.
        QCOMPARE(a.engine.toStrengthenCount(), 19);
        for (const SyncRecord& r : testing::waitFor(backend.fetchAllClips(user)))
            QCOMPARE(WorkspaceCipher::formatOf(r.ciphertext), 2);
        // The migrating flag is cleared once every record has been rewritten.
        QVERIFY(!testing::waitFor(backend.fetchWorkspace(user)).workspace->migrating);
    }

    void retentionAndNewerWins() {
        SyncTestDevice a;
        SyncTestDevice b;
        a.start(m_fixture.stack(), 3, QStringLiteral("s"));
        b.start(m_fixture.stack(), 3, QStringLiteral("s"));
        testing::waitFor(a.engine.signIn(m_fixture.email(), SyncAccountFixture::password));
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
        // A fixed wait, because the expected outcome is that nothing changes.
        QTest::qWait(800);
        QCOMPARE(a.find(fromB.id())->text(), QStringLiteral("from B"));
        // The counter is read after the stale delivery, so the comparison at the end covers only
        // what happens during the retention cycle.
        const int decrypted = a.engine.counters().recordsDecrypted;
        // A retention of 0 days on A removes every record pushed before its cycle: B's too.
        testing::waitFor(a.settings.setRetentionDays(0));
        QTRY_COMPARE(int(a.engine.status()), int(SyncStatus::Synced));
        QTRY_VERIFY(testing::waitFor(backend.fetchAllClips(user)).isEmpty());
        // Nothing was decrypted for deliveries that changed nothing.
        QCOMPARE(a.engine.counters().recordsDecrypted, decrypted);
    }
};

// Runs the tests under a QCoreApplication rather than a GUI application. The moc include below is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestSyncEngine)
#include "tst_syncengine.moc"
