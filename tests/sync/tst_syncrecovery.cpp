/*
 * Exercises the sync engine's recovery against a local backend stack, with devices reaching it
 * through a fault proxy that can take the service down or stall, slow, rewrite or answer chosen
 * requests. Each test gets a clean setting from init, which resets the shared client initializer,
 * installs an in-memory session store and short timeouts, builds a new proxy in front of the stack
 * and creates a new user; cleanup tears the proxy down again. Tests drive devices through sign-in,
 * refresh, passphrase and sign-out calls, often through the start helper so a coroutine can sit on
 * a held request while the test acts. The test then lifts the proxy rule and checks status,
 * counters and the service's rows.
 */
#include "LocalbaseStack.h"
#include "LoopbackFaultProxy.h"
#include "SyncTestDevice.h"
#include "WaitFor.h"

#include "core/SystemClock.h"
#include "core/Uuid.h"
#include "sync/supabase/SupabaseAuthClient.h"
#include "sync/supabase/SupabaseBlobStorageBackend.h"
#include "sync/supabase/SupabaseClient.h"
#include "sync/supabase/SupabaseInitializer.h"
#include "sync/supabase/SupabaseStorageClient.h"
#include "sync/supabase/SupabaseSyncBackend.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;
using Proxy = LoopbackFaultProxy;

namespace {

// The password given to every user created in init and to each sign-in.
const QString kPassword = QStringLiteral("device password");

// Runs a task without waiting for it; `done` tells when it ended.
template <typename T> void start(QCoro::Task<T> task, bool* done = nullptr) {
    // The wrapper takes the task by value, so it holds it and the caller can go on without keeping
    // anything.
    [](QCoro::Task<T> t, bool* flag) -> QCoro::Task<> {
        // Any exception is swallowed, so `done` means the task ended, not that it succeeded; tests
        // that need the error use errorOf instead.
        try {
            co_await t;
        } catch (...) {
        }
        // A null flag is allowed for callers that never check the end, as engineGoneMidCycle does.
        if (flag)
            *flag = true;
    }(std::move(task), done);
}

// Builds `count` text entries as JSON, each with a fresh random id and one second older than the
// one before it: entry 0 is one second before now, entry 29 thirty seconds before.
QStringList seededEntries(const QString& deviceId, int count) {
    QStringList list;
    const DateTime now = SystemClock::instance().now();
    for (int i = 0; i < count; ++i) {
        ClipboardItemFields f;
        f.id = randomUuid();
        f.createdAt = now.addMicroseconds(-1'000'000LL * (i + 1));
        f.sourceApp = QStringLiteral("Terminal");
        f.text = QStringLiteral("seeded entry %1").arg(i);
        // The tests also store this id as the device's `device_id`, so the seeded entries carry
        // that device as their origin.
        f.originDeviceId = deviceId;
        list.append(QString::fromStdString(ClipboardItem(std::move(f)).toJsonText()));
    }
    return list;
}

} // namespace

// Recovery after failures, reconnects that cost what changed, and faults found by review: the
// engine against the local stack through a fault proxy.
class TestSyncRecovery final : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalbaseStack> m_stack;
    // Recreated in every init, so rules and hit counters from one test never reach the next.
    std::unique_ptr<LoopbackFaultProxy> m_proxy;
    // Session store handed to the client environment; cleared in init so no login carries over
    // between tests.
    FakeSecureStore m_sessions;
    QString m_email;

    // The proxy's address, not the stack's, so every request a device makes can be faulted.
    QString url() const { return m_proxy->url(); }
    // The auth client of the shared client built from the environment set in init.
    SupabaseAuthClient& auth() { return SupabaseInitializer::client().auth(); }

private Q_SLOTS:
    // One stack serves all tests; if it fails to start, the whole case fails with the stack's own
    // error.
    void initTestCase() {
        m_stack = std::make_unique<LocalbaseStack>();
        QVERIFY2(m_stack->isRunning(), qPrintable(m_stack->error()));
    }
    void init() {
        // Reset comes before setEnvironment, so the next client is built with this test's store
        // and timeouts.
        SupabaseInitializer::reset();
        m_sessions.values.clear();
        SupabaseClientOptions options;
        // Short request and realtime timeouts let a stalled request fail well inside the tests'
        // 10-second waits.
        options.requestTimeout = std::chrono::milliseconds(5'000);
        options.realtime.connectTimeout = std::chrono::milliseconds(2'000);
        SupabaseInitializer::setEnvironment({&m_sessions, &SystemClock::instance(), options});
        m_proxy = std::make_unique<LoopbackFaultProxy>(m_stack->url());
        QVERIFY(m_proxy->isListening());
        // A static counter gives every test and data row its own account, recovery1@…,
        // recovery2@…, so no rows are shared.
        static int n = 0;
        m_email = QStringLiteral("recovery%1@example.org").arg(++n);
        QVERIFY(m_stack->createUser(m_email, kPassword));
    }
    void cleanup() {
        SupabaseInitializer::reset();
        // The proxy goes after the initializer is reset.
        m_proxy.reset();
    }
    void cleanupTestCase() { SupabaseInitializer::reset(); }

    // A copy made while the service is away arrives once it is back, with no restart; the
    // status says what happens meanwhile.
    void copyMadeOfflineArrivesAfterTheOutage() {
        SyncTestDevice a;
        SyncTestDevice b;
        a.start(*m_stack, 3, QStringLiteral("s"), url());
        b.start(*m_stack, 3, QStringLiteral("s"), url());
        testing::waitFor(a.engine.signIn(m_email, kPassword));
        testing::waitFor(b.engine.refreshConnection());
        // The copy below is made while nothing reaches the service, so it must wait in the
        // engine's queue.
        m_proxy->setDown(true);
        const ClipboardItem copy = a.capture({.text = QStringLiteral("made offline")});
        QTRY_VERIFY_WITH_TIMEOUT(a.engine.statusMessage().value_or(QString()).startsWith(
                                     QStringLiteral("Offline \u2014 will retry in")),
                                 10'000);
        QCOMPARE(int(a.engine.status()), int(SyncStatus::Error));
        // The one pending record is the offline copy; nextRetryAt shows a retry is scheduled.
        QCOMPARE(a.engine.pendingCount(), 1);
        QVERIFY(a.engine.nextRetryAt().has_value());
        // The outage lasts a while before the service comes back; the copy must then arrive with
        // neither device restarted.
        QTest::qWait(3'000);
        m_proxy->setDown(false);
        QTRY_VERIFY_WITH_TIMEOUT(b.find(copy.id()), 30'000);
        QTRY_COMPARE_WITH_TIMEOUT(int(a.engine.status()), int(SyncStatus::Synced), 30'000);
        QTRY_COMPARE_WITH_TIMEOUT(int(b.engine.status()), int(SyncStatus::Synced), 30'000);
        QCOMPARE(a.engine.pendingCount(), 0);
        // Once synced, no retry is left scheduled.
        QVERIFY(!a.engine.nextRetryAt());
        QVERIFY(a.engine.currentUser());
    }

    // A second cycle sends nothing already held; a restarted device pushes only what it made
    // while it was away, including a copy made offline before it quit.
    void reconnectsPushWhatChanged() {
        // Both incarnations of device A share this store, so the restarted device finds the same
        // history.
        FakeHistoryStore shared;
        auto a = std::make_unique<SyncTestDevice>(shared);
        SyncTestDevice b;
        const QString deviceId = randomUuid();
        // Preset so the seeded entries belong to this device.
        a->secure.values[QStringLiteral("device_id")] = deviceId;
        shared.seed(seededEntries(deviceId, 30));
        a->start(*m_stack, 3, QStringLiteral("s"), url());
        b.start(*m_stack, 3, QStringLiteral("s"), url());
        testing::waitFor(a->engine.signIn(m_email, kPassword));
        testing::waitFor(b.engine.refreshConnection());
        // The first cycle after sign-in pushes all 30 seeded entries.
        QCOMPARE(a->engine.counters().recordsPushed, 30);
        testing::waitFor(a->engine.refreshConnection());
        // A second cycle sends nothing: the counter stays at 30.
        QCOMPARE(a->engine.counters().recordsPushed, 30);
        a->capture({.text = QStringLiteral("one")});
        a->capture({.text = QStringLiteral("two")});
        // 32 is 30 seeded plus the two new captures.
        QTRY_COMPARE(a->engine.counters().recordsPushed, 32);
        QCOMPARE(a->engine.pendingCount(), 0);

        // Offline, a copy; then the process ends.
        m_proxy->setDown(true);
        const ClipboardItem offline = a->capture({.text = QStringLiteral("before the quit")});
        QTRY_COMPARE(int(a->engine.status()), int(SyncStatus::Error));
        // The secure values are copied before the device is destroyed, so the restarted one keeps
        // the device id and session.
        const auto secrets = a->secure.values;
        a.reset();
        m_proxy->setDown(false);
        SyncTestDevice again(shared);
        again.secure.values = secrets;
        again.start(*m_stack, 3, QStringLiteral("s"), url());
        // Starting already finishes a cycle, and it pushed exactly one record: the copy made
        // offline before the quit.
        QCOMPARE(int(again.engine.status()), int(SyncStatus::Synced));
        QCOMPARE(again.engine.counters().recordsPushed, 1);
        QTRY_VERIFY_WITH_TIMEOUT(b.find(offline.id()), 60'000);
        // 33 is 30 seeded, two captured online and the offline copy.
        QCOMPARE(b.repo.items().size(), 33);
    }

    // Passphrase change: the old key and the watch go before the history does, and a keyring
    // that refuses the new passphrase leaves the history whole.
    void passphraseChangeLetsNothingOldBack() {
        SyncTestDevice a;
        SyncTestDevice b;
        a.start(*m_stack, 3, QStringLiteral("old"), url());
        b.start(*m_stack, 3, QStringLiteral("old"), url());
        testing::waitFor(a.engine.signIn(m_email, kPassword));
        testing::waitFor(b.engine.refreshConnection());
        const ClipboardItem first = a.capture({.text = QStringLiteral("first")});
        QTRY_VERIFY_WITH_TIMEOUT(b.find(first.id()), 10'000);

        // With the keyring refusing writes, the change must fail and leave B's history and
        // unlocked state as they were.
        b.secure.failWrites = true;
        QVERIFY(!errorOf(b.engine.changePassphrase(QStringLiteral("new"))).isEmpty());
        QVERIFY(b.find(first.id()));
        QVERIFY(b.engine.isUnlocked());
        b.secure.failWrites = false;

        // A two-second write delay holds the change open so A can send an entry under the old key
        // meanwhile.
        b.secure.writeDelayMs = 2'000;
        bool changed = false;
        start(b.engine.changePassphrase(QStringLiteral("new")), &changed);
        QTest::qWait(300);
        const ClipboardItem late = a.capture({.text = QStringLiteral("sent under the old key")});
        QTRY_VERIFY_WITH_TIMEOUT(changed, 10'000);
        QTest::qWait(1'000);
        // After the change neither the late entry nor the first one is on B: the history was
        // cleared and the watch under the old key had gone before the late entry could land.
        QVERIFY(!b.find(late.id()));
        QVERIFY(!b.find(first.id()));
        QCOMPARE(b.secure.values[QStringLiteral("sync_encryption_passphrase")],
                 QStringLiteral("new"));
    }

    // A sign-out while a cycle waits on the service ends that cycle: no watch, no "Synced".
    void signOutDuringACycleEndsIt() {
        SyncTestDevice a;
        a.start(*m_stack, 3, QStringLiteral("s"), url());
        testing::waitFor(a.engine.signIn(m_email, kPassword));
        // Holds one REST request whose target contains "devices", so the refresh cycle stops
        // there.
        const int stall = m_proxy->addRule(
            {.service = Proxy::Service::Rest, .targetContains = "devices", .times = 1});
        const int seen = m_proxy->requests(Proxy::Service::Rest);
        bool done = false;
        start(a.engine.refreshConnection(), &done);
        // Waiting until the proxy sees a new REST request makes sure the cycle is waiting on the
        // service before the sign-out.
        QTRY_VERIFY(m_proxy->requests(Proxy::Service::Rest) > seen);
        testing::waitFor(a.engine.signOut());
        // Released only after the sign-out, so the cycle resumes with no login.
        m_proxy->removeRule(stall);
        QTRY_VERIFY_WITH_TIMEOUT(done, 10'000);
        // The extra wait gives a late status change from the ended cycle time to show.
        QTest::qWait(500);
        QCOMPARE(int(a.engine.status()), int(SyncStatus::Disconnected));
        QVERIFY(!a.engine.currentUser());
    }

    // Refresh answers: only an auth refusal ends the login; a refresh answered after a
    // sign-out does not bring the login back.
    void refreshAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("signedIn");
        // Rate limit and unavailable answers fail the refresh but keep the login; only the 400
        // refusal ends it.
        QTest::newRow("rate limit") << 429 << true;
        QTest::newRow("unavailable") << 503 << true;
        QTest::newRow("refused") << 400 << false;
    }
    void refreshAnswers() {
        QFETCH(int, status);
        QFETCH(bool, signedIn);
        SyncTestDevice a;
        a.start(*m_stack, 3, QStringLiteral("s"), url());
        testing::waitFor(a.engine.signIn(m_email, kPassword));
        m_proxy->addRule({.service = Proxy::Service::Auth,
                          .targetContains = "grant_type=refresh_token",
                          .fault = Proxy::Fault::Answer,
                          .times = 1,
                          .status = status});
        const QString error = errorOf(auth().refreshSession());
        // Every row fails the refresh, so an error is expected exactly where the login survives.
        QCOMPARE(error.isEmpty(), !signedIn);
        QCOMPARE(auth().currentUser().has_value(), signedIn);
    }
    void refreshAfterSignOutIsDropped() {
        SyncTestDevice a;
        a.start(*m_stack, 3, QStringLiteral("s"), url());
        testing::waitFor(a.engine.signIn(m_email, kPassword));
        // The refresh is answered after the sign-out, before the service hears of it.
        const int refresh = m_proxy->addRule(
            {.service = Proxy::Service::Auth, .targetContains = "grant_type=refresh_token"});
        // Holds the logout request too, so the test controls which answer comes first.
        const int logout =
            m_proxy->addRule({.service = Proxy::Service::Auth, .targetContains = "logout"});
        bool refreshed = false;
        bool signedOut = false;
        start(auth().refreshSession(), &refreshed);
        // The refresh now waits at the proxy.
        QTRY_VERIFY(m_proxy->hits(refresh) == 1);
        start(a.engine.signOut(), &signedOut);
        QTRY_VERIFY(m_proxy->hits(logout) == 1);
        // The refresh is released first, so its answer arrives while the sign-out is still under
        // way.
        m_proxy->removeRule(refresh);
        QTRY_VERIFY_WITH_TIMEOUT(refreshed, 10'000);
        m_proxy->removeRule(logout);
        QTRY_VERIFY_WITH_TIMEOUT(signedOut, 10'000);
        QVERIFY(!auth().currentUser());
        QVERIFY(!a.engine.currentUser());
        // No session for this address may be left in the store after the late refresh answer.
        QVERIFY(!m_sessions.values.count(SupabaseClient::sessionStoreKey(QUrl(url()))));
    }

    // Batches are built from the entries as they are when they go: a pin made during a bulk
    // push is what the service ends up with.
    void pinDuringBulkPushWins() {
        SyncTestDevice a;
        const QString deviceId = randomUuid();
        a.secure.values[QStringLiteral("device_id")] = deviceId;
        // 1,200 seeded entries give the sign-in a long push to interleave pins with.
        a.history.seed(seededEntries(deviceId, 1'200));
        a.start(*m_stack, 3, QStringLiteral("s"), url());
        const ClipboardBoard board =
            testing::waitFor(a.boards.createBoard(QStringLiteral("Kept"), 0xFF22C55E));
        // The test pins the entries at both ends of the item list.
        const QString oldest = a.repo.items().constLast().id();
        const QString newest = a.repo.items().constFirst().id();
        // Every POST to clips is slowed by 400 ms, so the pins below land while the bulk push is
        // still running.
        const int slow = m_proxy->addRule({.service = Proxy::Service::Rest,
                                           .method = "POST",
                                           .targetContains = "clips",
                                           .fault = Proxy::Fault::Slow,
                                           .slowMs = 400});
        bool done = false;
        start(a.engine.signIn(m_email, kPassword), &done);
        // The pins wait until the first slowed POST is seen, so the push has begun.
        QTRY_VERIFY_WITH_TIMEOUT(m_proxy->hits(slow) > 0, 10'000);
        testing::waitFor(a.repo.pinItem(oldest, board.id()));
        testing::waitFor(a.repo.pinItem(newest, board.id()));
        QTRY_VERIFY_WITH_TIMEOUT(done, 30'000);
        QTRY_COMPARE_WITH_TIMEOUT(a.engine.pendingCount(), 0, 30'000);
        m_proxy->clearRules();
        // Rules are cleared and the test waits a little before reading the service's rows
        // directly.
        QTest::qWait(1'500);
        const QList<SyncRecord> records =
            testing::waitFor(SupabaseSyncBackend().fetchAllClips(a.engine.currentUser()->id));
        QCOMPARE(records.size(), 1'200);
        for (const SyncRecord& record : records) {
            if (record.id != oldest && record.id != newest)
                continue;
            const auto pinned = std::find_if(
                record.publicMeta.begin(), record.publicMeta.end(),
                [](const auto& pair) { return pair.first == QLatin1String("boardId"); });
            // Both pinned entries must carry the board's id under "boardId" in their public
            // metadata on the service.
            QVERIFY2(pinned != record.publicMeta.end() && pinned->second == board.id(),
                     qPrintable(record.id));
        }
    }

    // A project whose answers are capped below the page size still delivers every record.
    void shortPagesAreFollowedToTheEnd() {
        SyncTestDevice a;
        SyncTestDevice b;
        const QString deviceId = randomUuid();
        a.secure.values[QStringLiteral("device_id")] = deviceId;
        a.history.seed(seededEntries(deviceId, 250));
        a.start(*m_stack, 3, QStringLiteral("s"), url());
        testing::waitFor(a.engine.signIn(m_email, kPassword));
        // Rewrites the page limit in each GET, so 250 records come back as 100, 100 and 50, and
        // the reader must keep going after a page shorter than it asked for.
        m_proxy->addRule({.service = Proxy::Service::Rest,
                          .method = "GET",
                          .fault = Proxy::Fault::Rewrite,
                          .from = "limit=1000",
                          .to = "limit=100"});
        b.start(*m_stack, 3, QStringLiteral("s"), url());
        // Starting B already ran a sync cycle and reports Synced.
        QCOMPARE(int(b.engine.status()), int(SyncStatus::Synced));
        QTRY_COMPARE_WITH_TIMEOUT(b.repo.items().size(), 250, 10'000);
    }

    // A merge that fails does not stop later deliveries.
    void aFailedMergeDoesNotStopTheWatch() {
        SyncTestDevice a;
        SyncTestDevice b;
        a.start(*m_stack, 3, QStringLiteral("s"), url());
        b.start(*m_stack, 3, QStringLiteral("s"), url());
        testing::waitFor(a.engine.signIn(m_email, kPassword));
        testing::waitFor(b.engine.refreshConnection());
        // B's history store throws while this delivery is merged; the test then requires later
        // deliveries to keep arriving.
        b.history.throwUnexpected = true;
        const ClipboardItem first = a.capture({.text = QStringLiteral("first")});
        QTRY_VERIFY_WITH_TIMEOUT(b.find(first.id()), 10'000);
        QTest::qWait(500);
        b.history.throwUnexpected = false;
        const ClipboardItem after = a.capture({.text = QStringLiteral("after")});
        QTRY_VERIFY_WITH_TIMEOUT(b.find(after.id()), 15'000);
    }

    // The first cycle after sign-in uploads each image once, and an engine gone in the middle
    // of a cycle leaves nothing running on it.
    void imagesGoUpOnce() {
        SyncTestDevice a;
        a.start(*m_stack, 3, QStringLiteral("s"), url());
        // Three 64×48 PNGs are captured before sign-in, so the first cycle after it has three
        // images to upload.
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(200, 10, 90));
        for (int i = 0; i < 3; ++i) {
            const QString png = a.dir.path() + QStringLiteral("/shot%1.png").arg(i);
            QVERIFY(picture.save(png));
            a.capture({.type = ClipboardItemType::Image, .imageUrl = png});
        }
        testing::waitFor(a.engine.signIn(m_email, kPassword));
        QTRY_COMPARE(a.engine.pendingCount(), 0);
        QTest::qWait(1'000);
        // After the extra wait, exactly three uploads: one per image, none repeated.
        QCOMPARE(a.engine.counters().blobUploads, 3);
    }
    void engineGoneMidCycle() {
        auto a = std::make_unique<SyncTestDevice>();
        a->start(*m_stack, 3, QStringLiteral("s"), url());
        testing::waitFor(a->engine.signIn(m_email, kPassword));
        // Holds the next REST request once, so the refresh below stays in the middle of a cycle.
        const int stall = m_proxy->addRule({.service = Proxy::Service::Rest, .times = 1});
        a->capture({.text = QStringLiteral("in flight")});
        start(a->engine.refreshConnection());
        QTest::qWait(300);
        // The device and its engine are destroyed while the request is held; the wait after the
        // release gives any leftover work time to run, and the test passes only if nothing breaks.
        a.reset();
        m_proxy->removeRule(stall);
        QTest::qWait(1'000);
    }

    // Object paths are encoded once: the object is stored under the name it was given.
    void storagePathsAreEncodedOnce() {
        SyncTestDevice a;
        a.start(*m_stack, 3, QStringLiteral("s"), url());
        testing::waitFor(a.engine.signIn(m_email, kPassword));
        const QString user = a.engine.currentUser()->id;
        SupabaseStorageClient& storage = SupabaseInitializer::client().storage();
        const QString bucket = SupabaseBlobStorageBackend::bucket();
        // The name holds a space and a percent sign, both of which need encoding in a URL path.
        testing::waitFor(storage.upload(bucket, user + QStringLiteral("/a b%c"), "bytes",
                                        "application/octet-stream", 60));
        QNetworkAccessManager network;
        // Read straight from the stack with the service key, at the name encoded once: a%20b%25c.
        QNetworkRequest request(
            QUrl::fromEncoded(m_stack->url().toUtf8() + "/storage/v1/object/authenticated/" +
                              bucket.toUtf8() + "/" + user.toUtf8() + "/a%20b%25c"));
        request.setRawHeader("apikey", m_stack->serviceKey());
        request.setRawHeader("Authorization", "Bearer " + m_stack->serviceKey());
        QNetworkReply* reply = network.get(request);
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->readAll(), QByteArray("bytes"));
        reply->deleteLater();
    }
};

// Runs the test class under a core application with no GUI.
QTEST_GUILESS_MAIN(TestSyncRecovery)
#include "tst_syncrecovery.moc"
