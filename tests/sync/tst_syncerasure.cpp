#include "FakeHistoryStore.h"
#include "LocalbaseStack.h"
#include "SyncTestDevice.h"
#include "WaitFor.h"

#include "core/QuilletError.h"
#include "core/SystemClock.h"
#include "core/Uuid.h"
#include "sync/SyncTexts.h"
#include "sync/supabase/SupabaseBlobStorageBackend.h"
#include "sync/supabase/SupabaseInitializer.h"
#include "sync/supabase/SupabaseSyncBackend.h"

#include <QFile>
#include <QImage>
#include <QTest>

#include <memory>

using namespace quillet;
using namespace quillet::testing;

namespace {

const QString kPassword = QStringLiteral("device password");
const QString kPassphrase = QStringLiteral("shared");

// A device whose history and keyring outlive it: started again, it is the same installation.
struct Installation {
    FakeHistoryStore history;
    std::map<QString, QString> keyring;
    std::unique_ptr<SyncTestDevice> device;

    SyncTestDevice& start(const LocalbaseStack& stack) {
        device = std::make_unique<SyncTestDevice>(history);
        device->secure.values = keyring;
        device->start(stack, 3, kPassphrase);
        keyring = device->secure.values; // the device identifier made at the first start
        return *device;
    }
    void stop() { device.reset(); }
};

} // namespace

// An entry removed on one device leaves every device and the service, and does not come back.
class TestSyncErasure final : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalbaseStack> m_stack;
    FakeSecureStore m_sessions;
    QString m_email;

    void newAccount(const LocalbaseStack& stack) {
        static int n = 0;
        m_email = QStringLiteral("erase%1@example.org").arg(++n);
        QVERIFY(stack.createUser(m_email, kPassword));
    }
    void signIn(SyncTestDevice& first, SyncTestDevice& second) {
        testing::waitFor(first.engine.signIn(m_email, kPassword));
        testing::waitFor(second.engine.refreshConnection());
        for (const SyncTestDevice* device : {&first, &second}) {
            QVERIFY2(device->engine.status() == SyncStatus::Synced,
                     qPrintable(device->engine.statusMessage().value_or(QStringLiteral("?"))));
        }
    }
    // The account's rows as the service holds them.
    QHash<QString, SyncRecord> rows(SyncTestDevice& device) {
        SupabaseSyncBackend backend;
        QHash<QString, SyncRecord> byId;
        const QString user = device.engine.currentUser()->id;
        for (SyncRecord& record : testing::waitFor(backend.fetchAllClips(user)))
            byId.insert(record.id, std::move(record));
        return byId;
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
        newAccount(*m_stack);
    }
    void cleanupTestCase() { SupabaseInitializer::reset(); }

    // B's text and picture, removed on A: gone on B, on A after B's next copy and after A's
    // restart; the row keeps no content and the blob is deleted. The same text copied again is
    // a new entry that syncs.
    void erasureOfAnotherDevicesEntryHolds() {
        Installation a;
        SyncTestDevice b;
        a.start(*m_stack);
        b.start(*m_stack, 3, kPassphrase);
        signIn(*a.device, b);

        const QString png = b.dir.path() + QStringLiteral("/dot.png");
        QImage dot(8, 8, QImage::Format_RGB32);
        dot.fill(Qt::blue);
        QVERIFY(dot.save(png));
        const ClipboardItem text = b.capture({.type = ClipboardItemType::Text,
                                              .preview = QStringLiteral("erase me"),
                                              .text = QStringLiteral("erase me")});
        const ClipboardItem image = b.capture({.type = ClipboardItemType::Image, .imageUrl = png});
        QTRY_VERIFY_WITH_TIMEOUT(a.device->find(text.id()) && a.device->find(image.id()), 10'000);
        const QString blob = *rows(b).value(image.id()).blobPath;
        testing::waitFor(SupabaseBlobStorageBackend().downloadEncryptedBlob(blob));

        testing::waitFor(a.device->repo.removeItem(text.id()));
        testing::waitFor(a.device->repo.removeItem(image.id()));
        QTRY_VERIFY_WITH_TIMEOUT(!b.find(text.id()) && !b.find(image.id()), 10'000);
        QVERIFY(!QFile::exists(png));
        QTRY_COMPARE_WITH_TIMEOUT(a.device->engine.pendingCount(), 0, 10'000);
        for (const QString& id : {text.id(), image.id()}) {
            const SyncRecord row = rows(b).value(id);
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
        QVERIFY(rows(b).value(text.id()).isErased());

        a.stop();
        a.start(*m_stack);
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
        Installation b;
        a.start(*m_stack, 3, kPassphrase);
        b.start(*m_stack);
        signIn(a, *b.device);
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
            QVERIFY(m_stack->runSql(
                QStringLiteral("delete from public.clips where erased_at is not null")));
            b.history.ageViews(qint64(3) * 86'400'000'000LL);
        }
        b.start(*m_stack);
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
        a.start(*m_stack, 3, kPassphrase);
        b.start(*m_stack, 3, kPassphrase);
        signIn(a, b);
        const ClipboardItem item = a.capture({.type = ClipboardItemType::Text,
                                              .preview = QStringLiteral("brief"),
                                              .text = QStringLiteral("brief")});
        testing::waitFor(a.repo.removeItem(item.id()));
        QTRY_COMPARE_WITH_TIMEOUT(a.engine.pendingCount(), 0, 10'000);
        // Whether the copy went up before the removal or not, nothing of it is left anywhere.
        QTRY_VERIFY_WITH_TIMEOUT(
            !rows(a).contains(item.id()) || rows(a).value(item.id()).isErased(), 10'000);
        testing::waitFor(b.engine.refreshConnection(true));
        QVERIFY(!b.find(item.id()));
    }

    // A project set up by an earlier version: copies still sync, a deletion says what to run,
    // and once the setup SQL ran again the deletion goes through.
    void projectOfAnEarlierVersionSaysWhatToRun() {
        LocalbaseStack earlier(LocalbaseStack::Options{
            .setupSqlFile = QStringLiteral(QUILLET_SOURCE_DIR "/tests/sync/previous-setup.sql")});
        QVERIFY2(earlier.isRunning(), qPrintable(earlier.error()));
        newAccount(earlier);
        SyncTestDevice a;
        SyncTestDevice b;
        a.start(earlier, 3, kPassphrase);
        b.start(earlier, 3, kPassphrase);
        signIn(a, b);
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
