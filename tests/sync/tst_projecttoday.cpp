/*
 * Runs sync end to end against a local stack set up like a newly created project, where tables
 * need explicit grants and keys may come in publishable form. A shared stack is started once in
 * initTestCase. Before each test function, useFreshClient resets the global initializer and
 * empties the fake session store, so no sign-in carries over between tests. The tests cover both
 * key forms through reads, writes, live watches, blob uploads and device registration; the refusal
 * of secret keys at every entry point; a project built with the old setup SQL being repaired by
 * the current SQL; and an image over the upload limit that syncs without its picture. Two tests
 * start their own stacks with different options.
 */
#include "FakeLaunchAtStartupChannel.h"
#include "FakePreferencesStore.h"
#include "FakeSecureStore.h"
#include "LocalbaseStack.h"
#include "SyncTestDevice.h"
#include "WaitFor.h"

#include "core/QuilletError.h"
#include "core/SystemClock.h"
#include "models/SupabaseApiKey.h"
#include "models/SyncQrPayload.h"
#include "services/LaunchAtStartupService.h"
#include "services/SettingsService.h"
#include "sync/supabase/SupabaseAuthProvider.h"
#include "sync/supabase/SupabaseBlobStorageBackend.h"
#include "sync/supabase/SupabaseHttp.h"
#include "sync/supabase/SupabaseInitializer.h"
#include "sync/supabase/SupabaseSetupSql.h"
#include "sync/supabase/SupabaseSyncBackend.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

const QString kPassword = QStringLiteral("today's password");

// Builds a text record stamped now by the system clock, from a fixed device and with fixed base64
// ciphertext; only the id varies.
SyncRecord record(const QString& id) {
    SyncRecord r;
    r.id = id;
    r.originDeviceId = QStringLiteral("device-a");
    r.createdAt = SystemClock::instance().nowUtc();
    r.updatedAt = r.createdAt;
    r.type = QStringLiteral("text");
    r.ciphertext = QStringLiteral("c2VjcmV0IGJ5dGVz");
    return r;
}

// Runs call and reports how it failed: the error code, or the message when the code is empty, or
// an empty string when nothing was thrown. Exceptions other than QuilletError pass through
// uncaught.
QString errorCodeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const QuilletError& e) {
        return e.code().isEmpty() ? e.message() : e.code();
    }
    return {};
}

} // namespace

// Sync against a project as one is created today: tables reach the API only through explicit
// grants, and keys come as publishable keys (the legacy anon JWT still works).
class TestProjectToday final : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalbaseStack> m_stack;
    // This is the session store handed to the initializer, and useFreshClient clears it.
    FakeSecureStore m_sessions;

    // The initializer is reset first, then the stored sessions are cleared and the environment
    // installed, so the next client starts signed out.
    void useFreshClient() {
        SupabaseInitializer::reset();
        m_sessions.values.clear();
        SupabaseInitializer::setEnvironment({&m_sessions, &SystemClock::instance(), {}});
    }
    QString newUser(const LocalbaseStack& stack) {
        // The counter runs across every call in the run, so each data row and each stack gets a
        // new email. The function returns an empty string when the user cannot be created.
        static int n = 0;
        const QString email = QStringLiteral("today%1@example.org").arg(++n);
        const auto id = stack.createUser(email, kPassword);
        return id ? email : QString();
    }

private Q_SLOTS:
    void initTestCase() {
        m_stack = std::make_unique<LocalbaseStack>();
        QVERIFY2(m_stack->isRunning(), qPrintable(m_stack->error()));
        // A stack that offers no publishable key skips the whole class.
        if (m_stack->publishableKey().isEmpty())
            QSKIP("the stack in use names no publishable key");
    }
    void init() { useFreshClient(); }
    void cleanupTestCase() { SupabaseInitializer::reset(); }

    // Signed out and signed in, read, write, subscribe and upload, with either key form.
    void eitherKeyFormSyncs_data() {
        QTest::addColumn<bool>("publishable");
        QTest::newRow("publishable key") << true;
        QTest::newRow("legacy anon key") << false;
    }
    void eitherKeyFormSyncs() {
        QFETCH(bool, publishable);
        // The data row picks the key form, and kindOf must classify it as expected before it is
        // used.
        const QByteArray key = publishable ? m_stack->publishableKey() : m_stack->anonKey();
        QCOMPARE(SupabaseApiKey::kindOf(QString::fromUtf8(key)),
                 publishable ? SupabaseApiKey::Kind::Publishable
                             : SupabaseApiKey::Kind::LegacyAnon);
        const SupabaseSyncConfig config{m_stack->url(), QString::fromUtf8(key)};

        // Signed out, the key alone is sent: the table refuses the anonymous role (42501), where a
        // publishable key sent as a bearer would be refused as no JWT (PGRST301).
        SupabaseHttp http(QUrl(m_stack->url()), key, std::chrono::seconds(10));
        const SupabaseResponse signedOut =
            testing::waitFor(http.send({.path = QStringLiteral("/rest/v1/clips")}));
        QCOMPARE(signedOut.status, 401);
        QVERIFY2(signedOut.body.contains("42501"), signedOut.body.constData());

        const QString email = newUser(*m_stack);
        QVERIFY(!email.isEmpty());
        SupabaseSyncBackend backend;
        testing::waitFor(backend.initialize(config));
        SupabaseAuthProvider auth;
        testing::waitFor(auth.signIn({email, kPassword}));
        const QString user = auth.currentUser()->id;

        // Ids of this row only: the other row's user owns its own.
        const QString first = QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-1");
        const QString second = QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-2");
        testing::waitFor(backend.upsertClip(user, record(first)));
        const auto watch = backend.watchClips(user);
        QSignalSpy deliveries(watch.get(), &ClipWatch::records);
        QSignalSpy failed(watch.get(), &ClipWatch::failed);
        // The first read delivers the stored row; on a busy machine the watch may read again once
        // its channel has joined, delivering the same list twice.
        QTRY_VERIFY(deliveries.count() >= 1);
        // The first delivery holds only the row written before the watch started.
        QCOMPARE(deliveries.first().at(0).value<QList<SyncRecord>>().size(), 1);
        QTest::qWait(300); // joined
        testing::waitFor(backend.upsertClip(user, record(second)));
        // The live insert must arrive within 10 s as a new delivery carrying both rows.
        QTRY_COMPARE_WITH_TIMEOUT(deliveries.last().at(0).value<QList<SyncRecord>>().size(), 2,
                                  10'000);
        QCOMPARE(failed.count(), 0);
        // A plain fetch must agree with the watch.
        QCOMPARE(testing::waitFor(backend.fetchAllClips(user)).size(), 2);

        SupabaseBlobStorageBackend blobs;
        testing::waitFor(blobs.initialize(config));
        const QByteArray bytes(4096, 'x');
        // Upload returns a storage path, and downloading it must give back the same 4096 bytes.
        const QString path = testing::waitFor(blobs.uploadEncryptedBlob(first, bytes, user));
        QCOMPARE(testing::waitFor(blobs.downloadEncryptedBlob(path)), bytes);
        testing::waitFor(backend.registerDevice(QStringLiteral("1.0.0"), QStringLiteral("dev"),
                                                QStringLiteral("linux"), user));
        // Exactly one device is expected: the one registered just above for this user.
        QCOMPARE(testing::waitFor(backend.fetchDevices(user)).size(), 1);
    }

    // A secret key bypasses row-level security: refused before it is stored, shared or used.
    void secretKeysAreRefused_data() {
        QTest::addColumn<QByteArray>("key");
        // Both the new secret form and the legacy service_role key must classify as Secret.
        QTest::newRow("secret key") << m_stack->secretKey();
        QTest::newRow("legacy service_role key") << m_stack->serviceKey();
    }
    void secretKeysAreRefused() {
        QFETCH(QByteArray, key);
        const QString secret = QString::fromUtf8(key);
        QCOMPARE(SupabaseApiKey::kindOf(secret), SupabaseApiKey::Kind::Secret);

        FakePreferencesStore prefs;
        FakeLaunchAtStartupChannel channel;
        LaunchAtStartupService launch(channel);
        SettingsService settings(prefs, launch);
        // Settings must finish loading before a config can be set.
        testing::waitFor(settings.load());
        QCOMPARE(errorCodeOf(
                     [&] { testing::waitFor(settings.setSupabaseConfig(m_stack->url(), secret)); }),
                 QStringLiteral("secret_key"));
        // After the refusal, neither the in-memory settings nor the preferences store holds the
        // key.
        QVERIFY(settings.settings().supabaseAnonKey.isEmpty());
        QVERIFY(!prefs.value(QStringLiteral("supabase_anon_key")));

        const SyncQrPayload pairing{SyncBackendType::Supabase, m_stack->url(), secret};
        QVERIFY(!pairing.isValid());
        // A payload that carries a secret key does not come back from an encode and decode round
        // trip.
        QVERIFY(!SyncQrPayload::tryDecode(pairing.encode()));
        // errorCodeOf falls back to the message when the code is empty, so this text may come from
        // either field.
        QCOMPARE(errorCodeOf([&] { testing::waitFor(settings.applySyncQrPayload(pairing)); }),
                 QStringLiteral("Invalid sync QR payload"));

        // One stored by an earlier version is never sent.
        QCOMPARE(errorCodeOf([&] {
                     testing::waitFor(SupabaseInitializer::initialize({m_stack->url(), secret}));
                 }),
                 QStringLiteral("secret_key"));
    }

    // The setup SQL of earlier versions (no grants) fails on a project of today as the service
    // fails: every table call and the realtime filter are refused. The app's SQL then works, and
    // running it a second time changes nothing.
    void projectWithoutGrantsIsRepairedByTheSetupSql() {
        // This separate stack is built from the old setup SQL, which has no grants.
        LocalbaseStack legacy(LocalbaseStack::Options{
            .setupSqlFile = QStringLiteral(QUILLET_SOURCE_DIR "/tests/sync/legacy-setup.sql")});
        QVERIFY2(legacy.isRunning(), qPrintable(legacy.error()));
        const QString email = newUser(legacy);
        QVERIFY(!email.isEmpty());
        const SupabaseSyncConfig config{legacy.url(), QString::fromUtf8(legacy.publishableKey())};
        SupabaseSyncBackend backend;
        testing::waitFor(backend.initialize(config));
        SupabaseAuthProvider auth;
        testing::waitFor(auth.signIn({email, kPassword}));
        const QString user = auth.currentUser()->id;

        try {
            testing::waitFor(backend.upsertClip(user, record(QStringLiteral("refused"))));
            QFAIL("the upsert went through");
        } catch (const QuilletError& e) {
            // The error keeps the database code, and its message carries both the server's text
            // and the HTTP status.
            QCOMPARE(e.code(), QStringLiteral("42501"));
            QVERIFY2(e.message().contains(QStringLiteral("permission denied for table clips")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("HTTP 403")), qPrintable(e.message()));
        }
        {
            // The block scope ends this failing watch before the repair.
            const auto watch = backend.watchClips(user);
            QSignalSpy failed(watch.get(), &ClipWatch::failed);
            QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), 10'000);
            // Either wording of the subscription refusal is accepted.
            QVERIFY2(
                failed.first().at(0).toString().contains(QStringLiteral("Unable to subscribe")) ||
                    failed.first().at(0).toString().contains(QStringLiteral("42501")),
                qPrintable(failed.first().at(0).toString()));
        }

        // The SQL runs twice, and both runs must succeed; the second runs over an already repaired
        // project.
        QVERIFY(legacy.runSql(supabaseSetupSql::full()));
        QVERIFY(legacy.runSql(supabaseSetupSql::full()));
        testing::waitFor(backend.upsertClip(user, record(QStringLiteral("granted"))));
        const auto watch = backend.watchClips(user);
        QSignalSpy deliveries(watch.get(), &ClipWatch::records);
        QSignalSpy failed(watch.get(), &ClipWatch::failed);
        // Exactly one row is delivered, because the refused upsert earlier stored nothing.
        QTRY_COMPARE(deliveries.count(), 1);
        QTest::qWait(300);
        // The live insert made after the join brings the delivered list to two rows.
        testing::waitFor(backend.upsertClip(user, record(QStringLiteral("live"))));
        QTRY_COMPARE_WITH_TIMEOUT(deliveries.last().at(0).value<QList<SyncRecord>>().size(), 2,
                                  10'000);
        QCOMPARE(failed.count(), 0);
    }

    // An image over the project's upload limit syncs as an entry without its picture, says so
    // once, and is not uploaded again on every cycle.
    void imageOverTheUploadLimitSyncsWithoutItsBlob() {
        // 64 KiB is 65,536 bytes.
        constexpr qint64 kLimit = 64 * 1024;
        LocalbaseStack small(LocalbaseStack::Options{.uploadLimit = kLimit});
        QVERIFY2(small.isRunning(), qPrintable(small.error()));
        const QString email = newUser(small);
        QVERIFY(!email.isEmpty());
        SyncTestDevice a;
        SyncTestDevice b;
        // Both devices join the same stack with the same arguments; a signs in, and b only
        // refreshes its connection.
        a.start(small, 3, QStringLiteral("shared"));
        b.start(small, 3, QStringLiteral("shared"));
        testing::waitFor(a.engine.signIn(email, kPassword));
        testing::waitFor(b.engine.refreshConnection());

        // Noise does not compress: well over the limit as a PNG.
        QImage noise(256, 256, QImage::Format_RGB32);
        quint32 seed = 7;
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x) {
                // Each pixel takes the next value of a fixed multiply-add sequence from seed 7, so
                // the picture is the same on every run.
                seed = seed * 1664525u + 1013904223u;
                noise.setPixel(x, y, seed);
            }
        }
        const QString bigPng = a.dir.path() + QStringLiteral("/big.png");
        QVERIFY(noise.save(bigPng));
        QVERIFY(QFileInfo(bigPng).size() > kLimit);
        // A solid 8 x 8 image, far under the limit.
        QImage dot(8, 8, QImage::Format_RGB32);
        dot.fill(Qt::red);
        const QString smallPng = a.dir.path() + QStringLiteral("/small.png");
        QVERIFY(dot.save(smallPng));

        const ClipboardItem big = a.capture({.type = ClipboardItemType::Image, .imageUrl = bigPng});
        const ClipboardItem fits =
            a.capture({.type = ClipboardItemType::Image, .imageUrl = smallPng});
        // b must receive both entries: the big one without an image, the small one with its image.
        QTRY_VERIFY_WITH_TIMEOUT(b.find(big.id()) && b.find(fits.id()), 10'000);
        QVERIFY(!b.find(big.id())->imageUrl());
        QVERIFY(b.find(fits.id())->imageUrl());
        // Skipping the blob does not count as a sync failure.
        QTRY_COMPARE_WITH_TIMEOUT(int(a.engine.status()), int(SyncStatus::Synced), 10'000);
        // A forced refresh keeps the Synced state and sets a message that names the upload limit.
        testing::waitFor(a.engine.refreshConnection(true));
        QCOMPARE(int(a.engine.status()), int(SyncStatus::Synced));
        QVERIFY2(a.engine.statusMessage().value_or(QString()).contains(
                     QStringLiteral("larger than the project's upload limit")),
                 qPrintable(a.engine.statusMessage().value_or(QStringLiteral("(none)"))));

        // Later cycles send the entry again, never the picture.
        const quint64 before = SupabaseHttp::traffic().bytesSent;
        testing::waitFor(a.engine.refreshConnection(true));
        // The cycle sent less than the limit, so the big image, which alone exceeds it, was not
        // sent again.
        QVERIFY(SupabaseHttp::traffic().bytesSent - before < quint64(kLimit));
        QCOMPARE(int(a.engine.status()), int(SyncStatus::Synced));
    }
};

QTEST_MAIN(TestProjectToday)
#include "tst_projecttoday.moc"
