/*
 * Runs two simulated devices against a local service stack through a loopback proxy that can take
 * the service down, reset a connection after some bytes, stall a handshake or answer a request
 * with a chosen status, then checks that both devices converge. The stack lives for the whole case
 * and issues tokens lasting kTokenSeconds. Each test gets a new proxy, a new user and an empty
 * session store in init. useClock installs the session store, the clock and the timeouts in the
 * shared initializer before any device starts. Each scenario adds its proxy rules, starts the
 * devices, provokes its fault and ends with expectInStep.
 */
#include "LocalbaseStack.h"
#include "LoopbackFaultProxy.h"
#include "SyncTestDevice.h"
#include "WaitFor.h"

#include "core/SystemClock.h"
#include "core/Uuid.h"
#include "sync/supabase/SupabaseAuthClient.h"
#include "sync/supabase/SupabaseClient.h"
#include "sync/supabase/SupabaseInitializer.h"

#include <QFile>
#include <QImage>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;
using Proxy = LoopbackFaultProxy;

namespace {

// Used both by createUser in init and by the sign-in in connect, so the account and the login
// always match.
const QString kPassword = QStringLiteral("device password");
// Short-lived logins, so that refreshes happen during the scenarios.
constexpr int kTokenSeconds = 20;

// The real clock, moved by a fixed amount.
class ShiftedClock final : public Clock {
public:
    // The shift is kept in microseconds because now() is moved with addMicroseconds; the 3'600
    // seconds of clockAnHourAhead become 3'600'000'000.
    explicit ShiftedClock(qint64 seconds)
        : m_shift(seconds * 1'000'000) {}
    DateTime now() const override { return SystemClock::instance().now().addMicroseconds(m_shift); }

private:
    qint64 m_shift;
};

} // namespace

// Two devices through a loopback fault proxy: whatever the network does, every copy arrives on
// the other device, nothing erased comes back, the user stays signed in and the status ends
// "synced".
class TestSyncFaults final : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalbaseStack> m_stack;
    // Made anew in init and destroyed in cleanup, so rules, hit counts and the down state of one
    // scenario do not carry into the next.
    std::unique_ptr<LoopbackFaultProxy> m_proxy;
    // Handed to the initializer as its session store; init clears it so no test starts with a
    // login stored by an earlier one.
    FakeSecureStore m_sessions;
    // Set in init to an address not used before, so each test signs in as a fresh user.
    QString m_email;

    // Devices are started with the proxy's address instead of the stack's, so every request they
    // make passes through the proxy and its rules.
    QString url() const { return m_proxy->url(); }

    // Resets the initializer first so the new clock and options replace those of the previous
    // call; the clock goes in by address, so it must outlive the devices, which is why
    // clockAnHourAhead declares its ShiftedClock before them.
    void useClock(const Clock& clock) {
        SupabaseInitializer::reset();
        SupabaseClientOptions options;
        // A 5 s request timeout and a 3 s realtime connect timeout let outages and stalled
        // handshakes be noticed well within the 60 s waits of expectInStep.
        options.requestTimeout = std::chrono::milliseconds(5'000);
        options.realtime.connectTimeout = std::chrono::milliseconds(3'000);
        SupabaseInitializer::setEnvironment({&m_sessions, &clock, options});
    }

    // Both devices signed in and in step.
    void connect(SyncTestDevice& a, SyncTestDevice& b) {
        // Both devices use the same passphrase, so each can read what the other encrypts.
        a.start(*m_stack, 3, QStringLiteral("shared"), url());
        b.start(*m_stack, 3, QStringLiteral("shared"), url());
        // Only A signs in with the password; B is then brought in step by refreshing its
        // connection rather than by its own sign-in.
        testing::waitFor(a.engine.signIn(m_email, kPassword));
        testing::waitFor(b.engine.refreshConnection());
    }

    // What every scenario ends with.
    void expectInStep(SyncTestDevice& a, SyncTestDevice& b, const QList<ClipboardItem>& fromA,
                      const QList<ClipboardItem>& fromB = {}) {
        // Delivery in each direction is awaited first, then each device's status. The pending
        // counts are compared last, without retrying, so they must already be zero once both
        // devices report synced.
        for (const ClipboardItem& item : fromA)
            QTRY_VERIFY_WITH_TIMEOUT(b.find(item.id()), 60'000);
        for (const ClipboardItem& item : fromB)
            QTRY_VERIFY_WITH_TIMEOUT(a.find(item.id()), 60'000);
        QTRY_COMPARE_WITH_TIMEOUT(int(a.engine.status()), int(SyncStatus::Synced), 60'000);
        QTRY_COMPARE_WITH_TIMEOUT(int(b.engine.status()), int(SyncStatus::Synced), 60'000);
        // A current user on both devices shows that the faults did not sign either of them out.
        QVERIFY(a.engine.currentUser() && b.engine.currentUser());
        QCOMPARE(a.engine.pendingCount(), 0);
        QCOMPARE(b.engine.pendingCount(), 0);
    }

private Q_SLOTS:
    // One stack for all tests, with 20 s tokens, so several refreshes fall inside scenarios
    // lasting 30 s to 60 s.
    void initTestCase() {
        m_stack = std::make_unique<LocalbaseStack>(kTokenSeconds);
        QVERIFY2(m_stack->isRunning(), qPrintable(m_stack->error()));
    }
    void init() {
        m_sessions.values.clear();
        useClock(SystemClock::instance());
        m_proxy = std::make_unique<LoopbackFaultProxy>(m_stack->url());
        QVERIFY(m_proxy->isListening());
        // The static counter gives faults1@…, faults2@… and so on, so createUser never meets an
        // account that already exists on the shared stack.
        static int n = 0;
        m_email = QStringLiteral("faults%1@example.org").arg(++n);
        QVERIFY(m_stack->createUser(m_email, kPassword));
    }
    // Resets the initializer and drops the proxy, so the next init builds both anew.
    void cleanup() {
        SupabaseInitializer::reset();
        m_proxy.reset();
    }
    void cleanupTestCase() { SupabaseInitializer::reset(); }

    // The service away for 30 s while both devices copy; an entry erased before stays erased.
    void serviceAwayDuringCopies() {
        SyncTestDevice a;
        SyncTestDevice b;
        connect(a, b);
        // Captured and removed while the service is still reachable, so its tombstone exists
        // before the outage.
        const ClipboardItem erased = a.capture({.text = QStringLiteral("erased later")});
        QTRY_VERIFY_WITH_TIMEOUT(b.find(erased.id()), 10'000);
        testing::waitFor(a.repo.removeItem(erased.id()));
        m_proxy->setDown(true);
        QList<ClipboardItem> fromA;
        QList<ClipboardItem> fromB;
        // Three rounds of a 10 s wait keep the service away for about 30 s while each device keeps
        // capturing.
        for (int i = 0; i < 3; ++i) {
            fromA.append(a.capture({.text = QStringLiteral("A during the outage %1").arg(i)}));
            fromB.append(b.capture({.text = QStringLiteral("B during the outage %1").arg(i)}));
            QTest::qWait(10'000);
        }
        // With a 5 s request timeout and 30 s without an answer, A must have reached the error
        // status by now.
        QCOMPARE(int(a.engine.status()), int(SyncStatus::Error));
        m_proxy->setDown(false);
        expectInStep(a, b, fromA, fromB);
        // B received this entry before the outage; after recovery its copy must not bring the
        // entry back to A.
        QVERIFY(!a.find(erased.id()));
    }

    // The project paused for a minute (the platform answers every call 540 until its owner
    // restores it): a status of its own on both devices, the login kept though its token
    // expires meanwhile, and every copy made during the pause delivered once it answers again.
    void projectPausedForAMinute() {
        SyncTestDevice a;
        SyncTestDevice b;
        connect(a, b);
        // Retry every 5 s while paused, so both devices notice the restored project soon after
        // setPaused(false).
        a.engine.setPausedRetrySeconds(5);
        b.engine.setPausedRetrySeconds(5);
        const ClipboardItem before = a.capture({.text = QStringLiteral("before the pause")});
        QTRY_VERIFY_WITH_TIMEOUT(b.find(before.id()), 10'000);
        QVERIFY(m_stack->setPaused(true));
        QList<ClipboardItem> fromA;
        QList<ClipboardItem> fromB;
        for (int i = 0; i < 3; ++i) {
            fromA.append(a.capture({.text = QStringLiteral("A while paused %1").arg(i)}));
            fromB.append(b.capture({.text = QStringLiteral("B while paused %1").arg(i)}));
            // Three waits of 20 s keep the project paused for a minute, longer than the 20 s token
            // lifetime, so each login's token expires during the pause.
            QTest::qWait(20'000);
        }
        for (SyncTestDevice* device : {&a, &b}) {
            QTRY_COMPARE(int(device->engine.status()), int(SyncStatus::Paused));
            QCOMPARE(device->engine.statusMessage().value_or(QString()),
                     QStringLiteral(
                         "Your Supabase project is paused. Restore it in the Supabase dashboard."));
            // Even with an expired token and every call answered 540, the login must still be
            // there.
            QVERIFY(device->engine.currentUser());
        }
        QVERIFY(m_stack->setPaused(false));
        expectInStep(a, b, fromA, fromB);
        QVERIFY(a.engine.currentUser() && b.engine.currentUser());
    }

    // A connection reset in the middle of a bulk push, then in the middle of an image upload.
    void resetsDuringBulkPushAndUpload() {
        SyncTestDevice a;
        SyncTestDevice b;
        // A's device id is placed in its secure store before it starts, so the seeded entries
        // carry A's own origin id.
        const QString deviceId = randomUuid();
        a.secure.values[QStringLiteral("device_id")] = deviceId;
        QStringList seeded;
        for (int i = 0; i < 1'500; ++i) {
            ClipboardItemFields f;
            f.id = randomUuid();
            // Entry i is i + 1 seconds older than now: entry 0 is 1 s old and entry 1'499 is 1'500
            // s old.
            f.createdAt = SystemClock::instance().now().addMicroseconds(-1'000'000LL * (i + 1));
            f.sourceApp = QStringLiteral("Terminal");
            f.text = QStringLiteral("bulk entry %1").arg(i);
            f.originDeviceId = deviceId;
            seeded.append(QString::fromStdString(ClipboardItem(std::move(f)).toJsonText()));
        }
        a.history.seed(seeded);
        // Resets the first POST to clips once, after 40'000 bytes; it is added before connect so
        // the initial bulk push runs into it.
        const int bulk = m_proxy->addRule({.service = Proxy::Service::Rest,
                                           .method = "POST",
                                           .targetContains = "clips",
                                           .fault = Proxy::Fault::Reset,
                                           .times = 1,
                                           .resetAfterBytes = 40'000});
        connect(a, b);
        // Exactly one hit shows the reset fired during the initial push; the next line then
        // requires all 1'500 entries to reach B anyway.
        QCOMPARE(m_proxy->hits(bulk), 1);
        QTRY_COMPARE_WITH_TIMEOUT(b.repo.items().size(), 1'500, 60'000);

        QImage picture(400, 300, QImage::Format_RGB32);
        // Varied pixels keep the PNG far above the 1'000 bytes after which the storage rule resets
        // the upload.
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256));
        }
        const QString png = a.dir.path() + QStringLiteral("/big.png");
        QVERIFY(picture.save(png));
        const int upload = m_proxy->addRule({.service = Proxy::Service::Storage,
                                             .method = "POST",
                                             .fault = Proxy::Fault::Reset,
                                             .times = 1,
                                             .resetAfterBytes = 1'000});
        const ClipboardItem image = a.capture({.type = ClipboardItemType::Image, .imageUrl = png});
        expectInStep(a, b, {image});
        QCOMPARE(m_proxy->hits(upload), 1);
        // The image file can arrive after the item itself, so its URL is awaited before the bytes
        // are compared.
        QTRY_VERIFY(b.find(image.id())->imageUrl().has_value());
        QFile received(*b.find(image.id())->imageUrl());
        QFile sent(png);
        QVERIFY(received.open(QIODevice::ReadOnly) && sent.open(QIODevice::ReadOnly));
        // Byte-for-byte equality shows the upload retried after the reset delivered the whole
        // file.
        QCOMPARE(received.readAll(), sent.readAll());
    }

    // B's realtime handshake stalls: given up after the connect timeout and opened again.
    void stalledRealtimeHandshake() {
        SyncTestDevice a;
        SyncTestDevice b;
        a.start(*m_stack, 3, QStringLiteral("shared"), url());
        testing::waitFor(a.engine.signIn(m_email, kPassword));
        // Drops the shared client's realtime connection after A's sign-in, so the one-time stall
        // rule added next meets a new handshake.
        SupabaseInitializer::client().realtime().dropConnection();
        const int stall = m_proxy->addRule({.service = Proxy::Service::Realtime, .times = 1});
        b.start(*m_stack, 3, QStringLiteral("shared"), url());
        QTRY_COMPARE(m_proxy->hits(stall), 1);
        const ClipboardItem copy = a.capture({.text = QStringLiteral("after the stall")});
        expectInStep(a, b, {copy});
        m_proxy->removeRule(stall);
    }

    // The login's refresh is answered 503 once, then 200: still signed in, copies still arrive.
    void refreshAnsweredUnavailableThenOk() {
        SyncTestDevice a;
        SyncTestDevice b;
        connect(a, b);
        const int refusal = m_proxy->addRule({.service = Proxy::Service::Auth,
                                              .targetContains = "grant_type=refresh_token",
                                              .fault = Proxy::Fault::Answer,
                                              .times = 1,
                                              .status = 503});
        // Auth requests counted before the refusal; more than seen + 1 later means another auth
        // request followed the refused refresh.
        const int seen = m_proxy->requests(Proxy::Service::Auth);
        QTRY_VERIFY_WITH_TIMEOUT(m_proxy->hits(refusal) == 1, 30'000);
        QTRY_VERIFY_WITH_TIMEOUT(m_proxy->requests(Proxy::Service::Auth) > seen + 1, 30'000);
        const ClipboardItem copy = a.capture({.text = QStringLiteral("after the refresh")});
        expectInStep(a, b, {copy});
    }

    // The clock of this process an hour ahead of the service's: no refresh storm, and copies
    // go both ways.
    void clockAnHourAhead() {
        ShiftedClock ahead(3'600);
        useClock(ahead);
        SyncTestDevice a;
        SyncTestDevice b;
        connect(a, b);
        const int seen = m_proxy->requests(Proxy::Service::Auth);
        QTest::qWait(3'000);
        // At most one auth request in 3 s, although by the shifted clock every 20 s token looks an
        // hour past its expiry.
        QVERIFY(m_proxy->requests(Proxy::Service::Auth) - seen <= 1);
        const ClipboardItem fromA = a.capture({.text = QStringLiteral("from A")});
        const ClipboardItem fromB = b.capture({.text = QStringLiteral("from B")});
        expectInStep(a, b, {fromA}, {fromB});
    }
};

QTEST_GUILESS_MAIN(TestSyncFaults)
#include "tst_syncfaults.moc"
