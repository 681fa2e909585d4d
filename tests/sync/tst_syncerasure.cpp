#include "LocalbaseStack.h"
#include "SyncAccountFixture.h"
#include "SyncTestDevice.h"
#include "SyncTestInstallation.h"
#include "WaitFor.h"

#include "core/QuilletError.h"
#include "core/SystemClock.h"
#include "sync/SyncTexts.h"
#include "sync/supabase/SupabaseBlobStorageBackend.h"
#include "sync/supabase/SupabaseSyncBackend.h"

#include <QFile>
#include <QImage>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

const QString kPassphrase = QStringLiteral("shared");

} // namespace

// An entry removed on one device leaves every device and the service, and does not come back.
class TestSyncErasure final : public QObject {
    Q_OBJECT

    SyncAccountFixture m_fixture{QStringLiteral("erase")};

private Q_SLOTS:
    void initTestCase() { m_fixture.start(); }
    void init() { m_fixture.beginTest(); }
    void cleanupTestCase() { m_fixture.finish(); }

    // B's text and picture, removed on A: gone on B, on A after B's next copy and after A's
    // restart; the row keeps no content and the blob is deleted. The same text copied again is
    // a new entry that syncs.
    void erasureOfAnotherDevicesEntryHolds() {
        SyncTestInstallation a;
        SyncTestDevice b;
        a.start(m_fixture.stack(), kPassphrase);
        b.start(m_fixture.stack(), 3, kPassphrase);
        m_fixture.signIn(*a.device, b);

        const QString png = b.dir.path() + QStringLiteral("/dot.png");
        QImage dot(8, 8, QImage::Format_RGB32);
        dot.fill(Qt::blue);
        QVERIFY(dot.save(png));
        const ClipboardItem text = b.capture({.type = ClipboardItemType::Text,
                                              .preview = QStringLiteral("erase me"),
                                              .text = QStringLiteral("erase me")});
        const ClipboardItem image = b.capture({.type = ClipboardItemType::Image, .imageUrl = png});
        QTRY_VERIFY_WITH_TIMEOUT(a.device->find(text.id()) && a.device->find(image.id()), 10'000);
        const QString blob = *SyncAccountFixture::clipRows(b).value(image.id()).blobPath;
        testing::waitFor(SupabaseBlobStorageBackend().downloadEncryptedBlob(blob));

        testing::waitFor(a.device->repo.removeItem(text.id()));
        testing::waitFor(a.device->repo.removeItem(image.id()));
        QTRY_VERIFY_WITH_TIMEOUT(!b.find(text.id()) && !b.find(image.id()), 10'000);
        QVERIFY(!QFile::exists(png));
        QTRY_COMPARE_WITH_TIMEOUT(a.device->engine.pendingCount(), 0, 10'000);
        for (const QString& id : {text.id(), image.id()}) {
            const SyncRecord row = SyncAccountFixture::clipRows(b).value(id);
            QVERIFY2(row.isErased(), qPrintable(id));
            QVERIFY(row.ciphertext.isEmpty());
            QVERIFY(!row.blobPath);
            QVERIFY(row.publicMeta.empty());
        }
        QVERIFY_THROWS_EXCEPTION(
            QuilletError,
            testing::waitFor(SupabaseBlobStorageBackend().downloadEncryptedBlob(blob)));

        // B writes its copy again (a pin, or a device of an earlier version): the tombstone stays.
        testing::waitFor(SupabaseSyncBackend().upsertClip(
            b.engine.currentUser()->id, SyncRecord{text.id(),
                                                   *text.originDeviceId(),
                                                   text.createdAt(),
                                                   SystemClock::instance().nowUtc(),
                                                   QStringLiteral("text"),
                                                   QStringLiteral("still here"),
                                                   std::nullopt,
                                                   {},
                                                   std::nullopt}));
        const ClipboardItem next = b.capture({.type = ClipboardItemType::Text,
                                              .preview = QStringLiteral("next"),
                                              .text = QStringLiteral("next")});
        QTRY_VERIFY_WITH_TIMEOUT(a.device->find(next.id()), 10'000);
        QVERIFY(!a.device->find(text.id()));
        QVERIFY(SyncAccountFixture::clipRows(b).value(text.id()).isErased());

        a.stop();
        a.start(m_fixture.stack(), kPassphrase);
        testing::waitFor(a.device->engine.refreshConnection());
        QVERIFY(a.device->find(next.id()));
        QVERIFY(!a.device->find(text.id()) && !a.device->find(image.id()));

        const ClipboardItem again = b.capture({.type = ClipboardItemType::Text,
                                               .preview = QStringLiteral("erase me"),
                                               .text = QStringLiteral("erase me")});
        QVERIFY(again.id() != text.id());
        QTRY_VERIFY_WITH_TIMEOUT(a.device->find(again.id()), 10'000);
        QCOMPARE(a.device->find(again.id())->text(), QStringLiteral("erase me"));
    }

    // A device that is away while the entry is removed (sync off, its program stopped) drops it
    // when it comes back; one away longer than the service keeps tombstones drops it too, by its
    // absence, while its unsynced entries stay.
    void deviceAwayDuringTheErasureDropsIt_data() {
        QTest::addColumn<bool>("pastTheHorizon");
        QTest::newRow("tombstone kept") << false;
        QTest::newRow("tombstone pruned") << true;
    }
    void deviceAwayDuringTheErasureDropsIt() {
        QFETCH(bool, pastTheHorizon);
        SyncTestDevice a;
        SyncTestInstallation b;
        a.start(m_fixture.stack(), 3, kPassphrase);
        b.start(m_fixture.stack(), kPassphrase);
        m_fixture.signIn(a, *b.device);
        const ClipboardItem kept = a.capture({.type = ClipboardItemType::Text,
                                              .preview = QStringLiteral("kept"),
                                              .text = QStringLiteral("kept")});
        const ClipboardItem erased = a.capture({.type = ClipboardItemType::Text,
                                                .preview = QStringLiteral("erased"),
                                                .text = QStringLiteral("erased")});
        QTRY_VERIFY_WITH_TIMEOUT(b.device->find(kept.id()) && b.device->find(erased.id()), 10'000);
        b.stop();

        testing::waitFor(a.repo.removeItem(erased.id()));
        QTRY_COMPARE_WITH_TIMEOUT(a.engine.pendingCount(), 0, 10'000);
        if (pastTheHorizon) {
            // The tombstone is pruned (as a connection 30 days later would), and B's last full
            // view is older than the day's margin.
            QVERIFY(m_fixture.stack().runSql(
                QStringLiteral("delete from public.clips where erased_at is not null")));
            b.history.ageViews(qint64(3) * 86'400'000'000LL);
        }
        b.start(m_fixture.stack(), kPassphrase);
        // An entry of B's that never reached the service stays, whatever the horizon.
        testing::waitFor(b.device->settings.setMultiDeviceSyncEnabled(false));
        const ClipboardItem offline = b.device->capture({.type = ClipboardItemType::Text,
                                                         .preview = QStringLiteral("offline"),
                                                         .text = QStringLiteral("offline")});
        testing::waitFor(b.device->settings.setMultiDeviceSyncEnabled(true));
        testing::waitFor(b.device->engine.refreshConnection());
        QCOMPARE(int(b.device->engine.status()), int(SyncStatus::Synced));
        QVERIFY(!b.device->find(erased.id()));
        QVERIFY(b.device->find(kept.id()));
        QVERIFY(b.device->find(offline.id()));
        QTRY_VERIFY_WITH_TIMEOUT(a.find(offline.id()), 10'000);
    }

    // Removed while its first push is on its way: the tombstone follows the copy.
    void erasureDuringThePushFollowsIt() {
        SyncTestDevice a;
        SyncTestDevice b;
        m_fixture.startSignedIn(a, b, kPassphrase);
        const ClipboardItem item = a.capture({.type = ClipboardItemType::Text,
                                              .preview = QStringLiteral("brief"),
                                              .text = QStringLiteral("brief")});
        testing::waitFor(a.repo.removeItem(item.id()));
        QTRY_COMPARE_WITH_TIMEOUT(a.engine.pendingCount(), 0, 10'000);
        // Whether the copy went up before the removal or not, nothing of it is left anywhere.
        QTRY_VERIFY_WITH_TIMEOUT(!SyncAccountFixture::clipRows(a).contains(item.id()) ||
                                     SyncAccountFixture::clipRows(a).value(item.id()).isErased(),
                                 10'000);
        testing::waitFor(b.engine.refreshConnection(true));
        QVERIFY(!b.find(item.id()));
    }

    // A project set up by an earlier version: copies still sync, a deletion says what to run,
    // and once the setup SQL ran again the deletion goes through.
    void projectOfAnEarlierVersionSaysWhatToRun() {
        LocalbaseStack earlier(LocalbaseStack::Options{
            .setupSqlFile = QStringLiteral(QUILLET_SOURCE_DIR "/tests/sync/previous-setup.sql")});
        QVERIFY2(earlier.isRunning(), qPrintable(earlier.error()));
        m_fixture.newAccount(earlier);
        SyncTestDevice a;
        SyncTestDevice b;
        m_fixture.startSignedIn(earlier, a, b, kPassphrase);
        const ClipboardItem item = a.capture({.type = ClipboardItemType::Text,
                                              .preview = QStringLiteral("old project"),
                                              .text = QStringLiteral("old project")});
        QTRY_VERIFY_WITH_TIMEOUT(b.find(item.id()), 10'000);

        testing::waitFor(b.repo.removeItem(item.id()));
        QTRY_COMPARE_WITH_TIMEOUT(int(b.engine.status()), int(SyncStatus::Error), 10'000);
        QVERIFY2(b.engine.statusMessage().value_or(QString()).contains(
                     QStringLiteral("Run the setup SQL from Settings")),
                 qPrintable(b.engine.statusMessage().value_or(QStringLiteral("(none)"))));
        const ClipboardItem copy = b.capture({.type = ClipboardItemType::Text,
                                              .preview = QStringLiteral("still syncs"),
                                              .text = QStringLiteral("still syncs")});
        QTRY_VERIFY_WITH_TIMEOUT(a.find(copy.id()), 10'000);
        QVERIFY(!b.find(item.id()));

        QVERIFY(earlier.runSql(supabaseSetupSqlText()));
        testing::waitFor(b.engine.refreshConnection());
        QCOMPARE(int(b.engine.status()), int(SyncStatus::Synced));
        QCOMPARE(b.engine.pendingCount(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!a.find(item.id()), 10'000);
        QVERIFY(a.find(copy.id()));
    }

private:
    static QString supabaseSetupSqlText() { return SyncTexts::setupSql(SyncTexts::SetupSql::All); }
};

QTEST_MAIN(TestSyncErasure)
#include "tst_syncerasure.moc"
