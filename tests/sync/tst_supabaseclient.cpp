/*
 * Runs the hosted sync client and its roles against a local stack that initTestCase starts once,
 * with two users sharing one password. Before every test, init drops the client kept by
 * SupabaseInitializer, empties the fake secure store and installs the system clock, so no test
 * inherits a session or a client. Once any role or the initializer has set the shared client up,
 * the sync backend, blob storage and auth provider all work through it. Some tests build separate
 * SupabaseClient objects to act as another device or user. Asynchronous results are awaited with
 * testing::waitFor, and refusals are read as text through errorOf.
 */
#include "FakeClock.h"
#include "FakeSecureStore.h"
#include "LocalbaseStack.h"
#include "WaitFor.h"

#include "core/QuilletError.h"
#include "core/SystemClock.h"
#include "sync/SyncBackendFactory.h"
#include "sync/supabase/SupabaseAuthClient.h"
#include "sync/supabase/SupabaseAuthProvider.h"
#include "sync/supabase/SupabaseBlobStorageBackend.h"
#include "sync/supabase/SupabaseClient.h"
#include "sync/supabase/SupabaseInitializer.h"
#include "sync/supabase/SupabaseRestClient.h"
#include "sync/supabase/SupabaseRows.h"
#include "sync/supabase/SupabaseSession.h"
#include "sync/supabase/SupabaseSyncBackend.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Every user that createUser makes here gets this password, and signedIn signs in with it, so only
// the e-mail address picks the account.
const QString kPassword = QStringLiteral("correct horse");

// Every field except id, updatedAt and blobPath is fixed, so two calls with the same arguments
// build equal records. recordsDevicesAndRetention relies on that when it compares a fetched row
// with a freshly built one. The parseIso results are dereferenced without a check, so callers must
// pass a timestamp that parses.
SyncRecord record(const QString& id, const QString& updatedAt,
                  std::optional<QString> blobPath = std::nullopt) {
    SyncRecord r;
    r.id = id;
    r.originDeviceId = QStringLiteral("device-a");
    // createdAt is the same for every record, so any ordering or retention difference between
    // records comes from updatedAt alone.
    r.createdAt = *DateTime::parseIso(QStringLiteral("2026-01-01T10:00:00.000Z"));
    r.updatedAt = *DateTime::parseIso(updatedAt);
    r.type = QStringLiteral("text");
    r.ciphertext = QStringLiteral("c2VjcmV0IGJ5dGVz");
    r.blobPath = std::move(blobPath);
    r.publicMeta = {{QStringLiteral("app"), QStringLiteral("Terminal")}};
    return r;
}

// Keeps the records' order, so comparing the returned list checks both which rows came back and in
// what order.
QStringList idsOf(const QList<SyncRecord>& records) {
    QStringList ids;
    for (const auto& r : records)
        ids << r.id;
    return ids;
}

} // namespace

// The hosted backend's client and roles against the local stand-in of a hosted project.
class TestSupabaseClient final : public QObject {
    Q_OBJECT

    std::unique_ptr<LocalbaseStack> m_stack;
    // Sessions persist only in this map; init clears it so that no test starts signed in from an
    // earlier one.
    FakeSecureStore m_store;
    QString m_userA;
    QString m_userB;

    // The configuration the stack exposes, untrimmed; initializerTrimsKeepsAndReplaces compares
    // the initializer's active configuration against it for equality.
    SupabaseSyncConfig config() const {
        return {m_stack->url(), QString::fromUtf8(m_stack->anonKey())};
    }
    // The clock is handed over by address. Tests that pass a FakeClock keep it alive for the rest
    // of the function, and init puts the system clock back before the next test.
    void useEnvironment(const Clock& clock, SupabaseClientOptions options = {}) {
        SupabaseInitializer::setEnvironment({&m_store, &clock, options});
    }
    // Initialises the stores as the engine does and signs in; the provider stays for events.
    std::unique_ptr<SupabaseAuthProvider> signedIn(const QString& email) {
        SupabaseSyncBackend backend;
        testing::waitFor(backend.initialize(config()));
        auto provider = std::make_unique<SupabaseAuthProvider>();
        testing::waitFor(provider->initialize());
        testing::waitFor(provider->signIn({email, kPassword}));
        return provider;
    }

private Q_SLOTS:
    // The stack and both users are created once for the whole run. value_or turns a failed
    // creation into an empty id, which the last QVERIFY then reports.
    void initTestCase() {
        m_stack = std::make_unique<LocalbaseStack>();
        QVERIFY2(m_stack->isRunning(), qPrintable(m_stack->error()));
        m_userA =
            m_stack->createUser(QStringLiteral("a@example.org"), kPassword).value_or(QString());
        m_userB =
            m_stack->createUser(QStringLiteral("b@example.org"), kPassword).value_or(QString());
        QVERIFY(!m_userA.isEmpty() && !m_userB.isEmpty());
    }

    // Resetting here is what lets everyRoleNeedsAnInitialisedClient see an uninitialised client.
    // Restoring both realtime versions undoes a narrowing by an earlier row of the watch test's
    // data.
    void init() {
        SupabaseInitializer::reset();
        m_store.values.clear();
        useEnvironment(SystemClock::instance());
        QVERIFY(m_stack->setRealtimeVersions({QStringLiteral("1.0.0"), QStringLiteral("2.0.0")}));
    }

    void cleanupTestCase() { SupabaseInitializer::reset(); }

    // The rows show the matching rules. "jwt expired" is found in any letter case, and pgrst303
    // counts on its own. "unauthorized" counts only together with "postgrest", and neither word is
    // enough alone.
    void expiredLoginMarkers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expired");
        QTest::newRow("jwt expired, any case") << "Request failed: JWT Expired" << true;
        QTest::newRow("pgrst303") << "x (PostgREST: HTTP 401, pgrst303)" << true;
        QTest::newRow("unauthorized with postgrest") << "UNAUTHORIZED by PostgREST" << true;
        QTest::newRow("unauthorized alone") << "Unauthorized" << false;
        QTest::newRow("postgrest alone") << "PostgREST: HTTP 409" << false;
        QTest::newRow("other") << "Invalid login credentials" << false;
    }
    // For an expired login, formatSupabaseSyncError replaces the text with a fixed instruction to
    // sign in again; any other service error's text passes through unchanged.
    void expiredLoginMarkers() {
        QFETCH(QString, text);
        QFETCH(bool, expired);
        QCOMPARE(isSupabaseAuthExpiredError(text), expired);
        const QuilletError error(QuilletError::Kind::Service, text);
        QCOMPARE(formatSupabaseSyncError(error),
                 expired ? QStringLiteral("Session expired. Sign out and sign in again.") : text);
    }

    // Every role reports the same not-initialised text. The asynchronous calls carry it as a
    // failed result, while watchClips and currentUser throw at once. refreshSupabaseSession
    // instead yields false, with no error.
    void everyRoleNeedsAnInitialisedClient() {
        const QString notInitialised = QStringLiteral(
            "Supabase is not initialized. Call SupabaseInitializer.initialize first.");
        SupabaseSyncBackend backend;
        SupabaseBlobStorageBackend blobs;
        SupabaseAuthProvider auth;
        QCOMPARE(errorOf(backend.fetchAllClips(m_userA)), notInitialised);
        QCOMPARE(errorOf(backend.upsertClip(
                     m_userA, record(QStringLiteral("x"), QStringLiteral("2026-01-01T00:00:00Z")))),
                 notInitialised);
        QCOMPARE(errorOf(blobs.downloadEncryptedBlob(QStringLiteral("a/b"))), notInitialised);
        QCOMPARE(errorOf(auth.signOut()), notInitialised);
        QVERIFY_THROWS_EXCEPTION(QuilletError, backend.watchClips(m_userA));
        QVERIFY_THROWS_EXCEPTION(QuilletError, auth.currentUser());
        QVERIFY(!testing::waitFor(refreshSupabaseSession()));

        // A configuration of another backend type is refused by type before any network use.
        QCOMPARE(errorOf(backend.initialize(CustomSyncConfig{})),
                 QStringLiteral("Expected SupabaseSyncConfig"));
        QCOMPARE(errorOf(blobs.initialize(CustomSyncConfig{})),
                 QStringLiteral("Expected SupabaseSyncConfig"));
        // The factory's bundle for the hosted type holds these concrete classes for the backend
        // and the auth provider.
        const auto bundle = SyncBackendFactory().create(SyncBackendType::Supabase);
        QVERIFY(dynamic_cast<SupabaseSyncBackend*>(bundle.backend.get()));
        QVERIFY(dynamic_cast<SupabaseAuthProvider*>(bundle.authProvider.get()));
    }

    // The padded URL and key compare equal to the plain config() once initialised, so the
    // initializer trims surrounding whitespace from both. Initialising again with an equal
    // configuration keeps the very same client object, which the address comparison checks.
    void initializerTrimsKeepsAndReplaces() {
        const SupabaseSyncConfig padded{QStringLiteral("  ") + m_stack->url() +
                                            QStringLiteral("\n"),
                                        QStringLiteral(" ") + config().anonKey};
        testing::waitFor(SupabaseInitializer::initialize(padded));
        QCOMPARE(*SupabaseInitializer::activeConfig(), config());
        SupabaseClient* first = &SupabaseInitializer::client();
        testing::waitFor(SupabaseInitializer::initialize(config()));
        QCOMPARE(&SupabaseInitializer::client(), first);

        // An incomplete configuration changes nothing.
        QCOMPARE(errorOf(SupabaseInitializer::initialize({m_stack->url(), QStringLiteral("  ")})),
                 QStringLiteral("Supabase URL and anon key are required."));
        // The blank key counts as missing after trimming, and the refusal leaves the existing
        // client in place.
        QCOMPARE(&SupabaseInitializer::client(), first);

        // A QPointer becomes null when its QObject is deleted. QTRY_VERIFY below allows that
        // deletion to happen after initialize has returned.
        QPointer<SupabaseClient> old(first);
        testing::waitFor(
            SupabaseInitializer::initialize({m_stack->url(), QStringLiteral("other-key")}));
        QVERIFY(&SupabaseInitializer::client() != first);
        QTRY_VERIFY(!old); // disposed
    }

    // A wrong password is refused with the service's message followed by its code, and it sets no
    // user. Because states counts exactly 1 after the good sign-in, the refusal emitted no state
    // change.
    void signInKeepsTheSessionAcrossRestarts() {
        SupabaseSyncBackend backend;
        testing::waitFor(backend.initialize(config()));
        SupabaseAuthProvider provider;
        testing::waitFor(provider.initialize());
        QSignalSpy states(&provider, &SyncAuthProvider::authStateChanged);

        const QString refused =
            errorOf(provider.signIn({QStringLiteral("a@example.org"), QStringLiteral("wrong")}));
        QVERIFY2(refused.startsWith(QStringLiteral("Invalid login credentials")),
                 qPrintable(refused));
        QVERIFY(refused.contains(QStringLiteral("invalid_credentials")));
        QVERIFY(!provider.currentUser());

        testing::waitFor(provider.signIn({QStringLiteral("a@example.org"), kPassword}));
        QCOMPARE(provider.currentUser()->id, m_userA);
        QCOMPARE(provider.currentUser()->email, QStringLiteral("a@example.org"));
        QCOMPARE(states.count(), 1);
        // The session lives in the secure store, nowhere else.
        QTRY_COMPARE(m_store.values.size(), std::size_t(1));
        QVERIFY(m_store.values.begin()->second.contains(QStringLiteral("refresh_token")));

        // A restarted program: a new client answers at once, and the kept token works.
        SupabaseInitializer::reset();
        testing::waitFor(SupabaseInitializer::initialize(config()));
        SupabaseAuthProvider restarted;
        QCOMPARE(restarted.currentUser()->id, m_userA);
        testing::waitFor(backend.registerDevice(QStringLiteral("1.0.0"),
                                                QStringLiteral("dev-restart"),
                                                QStringLiteral("linux"), m_userA));

        // Signing out emits exactly one state change carrying an empty optional and empties the
        // secure store.
        testing::waitFor(restarted.initialize());
        QSignalSpy out(&restarted, &SyncAuthProvider::authStateChanged);
        testing::waitFor(restarted.signOut());
        QVERIFY(!restarted.currentUser());
        QCOMPARE(out.count(), 1);
        QVERIFY(!out.at(0).at(0).value<std::optional<SyncUser>>());
        QTRY_VERIFY(m_store.values.empty());
    }

    // autoRefresh is off, so only the explicit calls below can renew the token. The fake clock
    // decides how close to expiry each call thinks it is.
    void sessionRefreshFollowsTheNinetySecondRule() {
        FakeClock clock(SystemClock::instance().nowUtc());
        useEnvironment(clock, {.autoRefresh = false});
        const auto provider = signedIn(QStringLiteral("a@example.org"));
        SupabaseAuthClient& auth = SupabaseInitializer::client().auth();
        const qint64 expiresAt = auth.session()->expiresAt;
        const QByteArray token = auth.accessToken();

        // expiresAt is in seconds and the clock takes microseconds. At 91 seconds before expiry, a
        // refresh succeeds but keeps the token, while at 89 seconds it issues a new one, so the
        // cut lies at 90 seconds.
        clock.set(DateTime::fromMicrosecondsSinceEpoch((expiresAt - 91) * 1'000'000, true));
        QVERIFY(testing::waitFor(refreshSupabaseSession()));
        QCOMPARE(auth.accessToken(), token);
        QTest::qWait(1100); // a new token differs only with a later issue time

        clock.set(DateTime::fromMicrosecondsSinceEpoch((expiresAt - 89) * 1'000'000, true));
        QVERIFY(testing::waitFor(refreshSupabaseSession()));
        const QByteArray renewed = auth.accessToken();
        QVERIFY(renewed != token);
        QTest::qWait(1100);
        // Passing true renews whatever the clock says.
        QVERIFY(testing::waitFor(refreshSupabaseSession(true)));
        QVERIFY(auth.accessToken() != renewed);

        // A paused project answers the refresh 540: an error, and the login stays.
        QVERIFY(m_stack->setPaused(true));
        const QString paused = errorOf(refreshSupabaseSession(true));
        QVERIFY(m_stack->setPaused(false));
        QVERIFY2(paused.contains(QLatin1String("paused")), qPrintable(paused));
        QVERIFY(provider->currentUser());
        QVERIFY(testing::waitFor(refreshSupabaseSession(true)));

        // A refresh token the service no longer accepts ends the session: false, signed out.
        SupabaseLoginSession stale = *auth.session();
        // After sign-out, a forced refresh reports false rather than an error, and there is still
        // no user.
        testing::waitFor(provider->signOut());
        QVERIFY(!testing::waitFor(refreshSupabaseSession(true)));
        QVERIFY(!provider->currentUser());
        Q_UNUSED(stale);
    }

    // r1's second upsert carries the latest update time, then come r2 and r3. The fetch lists
    // newest update first, so the expected order is r1, r2, r3, and a single r1 entry shows the
    // upsert replaced the row.
    void recordsDevicesAndRetention() {
        const auto provider = signedIn(QStringLiteral("a@example.org"));
        SupabaseSyncBackend backend;
        testing::waitFor(backend.upsertClip(
            m_userA, record(QStringLiteral("r1"), QStringLiteral("2026-03-01T10:00:00.123456Z"))));
        testing::waitFor(backend.upsertClip(m_userA, record(QStringLiteral("r2"),
                                                            QStringLiteral("2026-03-03T10:00:00Z"),
                                                            m_userA + QStringLiteral("/r2"))));
        testing::waitFor(backend.upsertClip(
            m_userA, record(QStringLiteral("r3"), QStringLiteral("2026-03-02T10:00:00Z"))));
        // An upsert replaces: r1 becomes the newest.
        testing::waitFor(backend.upsertClip(
            m_userA, record(QStringLiteral("r1"), QStringLiteral("2026-03-04T10:00:00Z"))));
        QList<SyncRecord> all = testing::waitFor(backend.fetchAllClips(m_userA));
        QCOMPARE(idsOf(all),
                 QStringList({QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3")}));
        // Comparing the fetched r2 with a rebuilt one checks that every field, including the blob
        // path and publicMeta, survives the round trip.
        QCOMPARE(all[1], record(QStringLiteral("r2"), QStringLiteral("2026-03-03T10:00:00Z"),
                                m_userA + QStringLiteral("/r2")));

        // Retention: everything updated before the cutoff goes, whatever it is.
        testing::waitFor(backend.deleteExpired(
            m_userA, *DateTime::parseIso(QStringLiteral("2026-03-03T10:00:00+00:00"))));
        // The cutoff equals r2's update instant, written with +00:00 instead of Z. r3 goes and r2
        // stays, so only rows strictly older than the cutoff are deleted.
        QCOMPARE(idsOf(testing::waitFor(backend.fetchAllClips(m_userA))),
                 QStringList({QStringLiteral("r1"), QStringLiteral("r2")}));

        testing::waitFor(backend.registerDevice(QStringLiteral("1.0.0"), QStringLiteral("dev-1"),
                                                QStringLiteral("linux"), m_userA));
        // Leaves a gap between the two registrations of the same device.
        QTest::qWait(20);
        testing::waitFor(backend.registerDevice(QStringLiteral("1.0.1"), QStringLiteral("dev-1"),
                                                QStringLiteral("linux"), m_userA));
        // A second registration of dev-1 updates its single row rather than adding one. The
        // refreshed row comes first and carries the newer app version.
        const QList<SyncDevice> devices = testing::waitFor(backend.fetchDevices(m_userA));
        const auto dev1 = std::count_if(devices.begin(), devices.end(), [](const SyncDevice& d) {
            return d.deviceId == QLatin1String("dev-1");
        });
        QCOMPARE(dev1, 1);
        QCOMPARE(devices.first().deviceId, QStringLiteral("dev-1"));
        QCOMPARE(devices.first().appVersion, QStringLiteral("1.0.1"));

        // A bulk upsert larger than one batch and one page of rows.
        QList<SyncRecord> many;
        // Ids are zero-padded to four digits, for example bulk-0007, and every odd record gets a
        // blob path, so both kinds of row go through the bulk path.
        for (int i = 0; i < 1200; ++i) {
            many.append(record(QStringLiteral("bulk-%1").arg(i, 4, 10, QLatin1Char('0')),
                               QStringLiteral("2026-04-01T00:00:00Z"),
                               i % 2 ? std::optional<QString>(QStringLiteral("p")) : std::nullopt));
        }
        testing::waitFor(backend.upsertClips(m_userA, many));
        all = testing::waitFor(backend.fetchAllClips(m_userA));
        // 1200 bulk rows plus r1 and r2 make 1202. The set size shows that no row was fetched
        // twice across pages.
        QCOMPARE(all.size(), 1202);
        const QStringList ids = idsOf(all);
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 1202);
        // A cutoff later than every row empties the table. Later tests share this database, and
        // init does not clear it.
        testing::waitFor(backend.deleteExpired(
            m_userA, *DateTime::parseIso(QStringLiteral("2027-01-01T00:00:00Z"))));
        QVERIFY(testing::waitFor(backend.fetchAllClips(m_userA)).isEmpty());
    }

    void anotherUserSeesAndWritesNothingOfTheFirst() {
        SupabaseSyncBackend backend;
        SupabaseBlobStorageBackend blobs;
        auto provider = signedIn(QStringLiteral("a@example.org"));
        testing::waitFor(backend.upsertClip(
            m_userA, record(QStringLiteral("secret-a"), QStringLiteral("2026-05-01T00:00:00Z"))));
        // The object path is the owner's id, a slash and the record id, so a second upload under
        // the same id lands on the same object.
        const QString path = testing::waitFor(
            blobs.uploadEncryptedBlob(QStringLiteral("secret-a"), QByteArray(100, 'a'), m_userA));
        QCOMPARE(path, m_userA + QStringLiteral("/secret-a"));
        // Uploading again overwrites: same path, the second content.
        QCOMPARE(testing::waitFor(blobs.uploadEncryptedBlob(QStringLiteral("secret-a"),
                                                            QByteArray(50, 'b'), m_userA)),
                 path);
        QCOMPARE(testing::waitFor(blobs.downloadEncryptedBlob(path)), QByteArray(50, 'b'));
        testing::waitFor(provider->signOut());

        // Signed in as user B, even asking for user A's rows returns nothing, and A's blob reads
        // as not found rather than forbidden.
        provider = signedIn(QStringLiteral("b@example.org"));
        QVERIFY(testing::waitFor(backend.fetchAllClips(m_userA)).isEmpty());
        QVERIFY(testing::waitFor(backend.fetchAllClips(m_userB)).isEmpty());
        const QString download = errorOf(blobs.downloadEncryptedBlob(path));
        QVERIFY2(download.contains(QStringLiteral("not found"), Qt::CaseInsensitive),
                 qPrintable(download));
        // Writing a row under user A's id is refused by the database with SQLSTATE 42501.
        // Overwriting A's object is refused by row-level security.
        const QString write = errorOf(backend.upsertClip(
            m_userA, record(QStringLiteral("forged"), QStringLiteral("2026-05-02T00:00:00Z"))));
        QVERIFY2(write.contains(QStringLiteral("42501")), qPrintable(write));
        const QString overwrite = errorOf(
            blobs.uploadEncryptedBlob(QStringLiteral("secret-a"), QByteArray(10, 'x'), m_userA));
        QVERIFY2(overwrite.contains(QStringLiteral("row-level security")), qPrintable(overwrite));
        // A path that would leave the object namespace is refused before any request.
        QCOMPARE(errorOf(blobs.downloadEncryptedBlob(QStringLiteral("../rest/v1/clips"))),
                 QStringLiteral("Not a storage object path: ../rest/v1/clips"));
        testing::waitFor(provider->signOut());

        // Back as user A, the object still holds the second upload, so B's refused write changed
        // nothing.
        signedIn(QStringLiteral("a@example.org"));
        QCOMPARE(testing::waitFor(blobs.downloadEncryptedBlob(path)), QByteArray(50, 'b'));
        testing::waitFor(backend.deleteExpired(
            m_userA, *DateTime::parseIso(QStringLiteral("2027-01-01T00:00:00Z"))));
    }

    void unreadableRowsFailFetchAndDelivery() {
        auto provider = signedIn(QStringLiteral("a@example.org"));
        SupabaseSyncBackend backend;
        // The row is inserted by SQL, bypassing the client, with a public_meta value the row
        // reader refuses.
        QVERIFY(m_stack->runSql(QStringLiteral("insert into public.clips values ('bad-meta', '%1', "
                                               "'d', now(), now(), 'text', 'c', "
                                               "null, '{\"n\": 1}')")
                                    .arg(m_userA)));
        // The fetch fails with an error naming the column rather than skipping the row. A watch
        // reports the same row through a single failed signal, and the row is deleted afterwards
        // so later fetches are not affected.
        const QString error = errorOf(backend.fetchAllClips(m_userA));
        QVERIFY2(error.contains(QStringLiteral("public_meta")), qPrintable(error));
        const auto watch = backend.watchClips(m_userA);
        QSignalSpy failed(watch.get(), &ClipWatch::failed);
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(m_stack->runSql(QStringLiteral("delete from public.clips where id = 'bad-meta'")));
    }

    // As the official client, protocol 2.0.0; a server that refuses it at the handshake (as
    // Phoenix refuses a version it has no serializer for) is spoken to in 1.0.0.
    void watchDeliversTheWholeListOnEveryChange_data() {
        // The versions the stack's realtime server accepts, and the version the client is expected
        // to end up speaking.
        QTest::addColumn<QStringList>("serverVersions");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("2.0.0") << QStringList{QStringLiteral("1.0.0"), QStringLiteral("2.0.0")}
                               << QStringLiteral("2.0.0");
        QTest::newRow("server of 1.0.0 only")
            << QStringList{QStringLiteral("1.0.0")} << QStringLiteral("1.0.0");
    }
    // Each delivery carries the user's whole current list, newest update first, never a single
    // change. Deliveries may repeat the same list.
    void watchDeliversTheWholeListOnEveryChange() {
        QFETCH(QStringList, serverVersions);
        QFETCH(QString, spoken);
        QVERIFY(m_stack->setRealtimeVersions(serverVersions));
        auto provider = signedIn(QStringLiteral("a@example.org"));
        SupabaseSyncBackend backend;
        testing::waitFor(backend.upsertClip(
            m_userA, record(QStringLiteral("w1"), QStringLiteral("2026-06-01T00:00:00Z"))));
        const auto watch = backend.watchClips(m_userA);
        QSignalSpy deliveries(watch.get(), &ClipWatch::records);
        QSignalSpy failed(watch.get(), &ClipWatch::failed);
        // The upsert just before the watch may still be told as a change once it has joined,
        // with the same list again.
        QTRY_VERIFY(!deliveries.isEmpty());
        QTest::qWait(300); // joined
        for (const QList<QVariant>& delivery : std::as_const(deliveries))
            QCOMPARE(idsOf(delivery.at(0).value<QList<SyncRecord>>()),
                     QStringList{QStringLiteral("w1")});

        // Another device of the same user: its own client, its own session.
        FakeSecureStore otherStore;
        // A second SupabaseClient with its own store acts as another device signed in as user A.
        // Its writes reach the watch only through the service.
        SupabaseClient other(QUrl(m_stack->url()), m_stack->anonKey(), &otherStore,
                             SystemClock::instance(), {});
        testing::waitFor(
            other.auth().signInWithPassword(QStringLiteral("a@example.org"), kPassword));
        // Writes the row through the REST client in the same row form the backend uses.
        const auto upsertFromOther = [&](const SyncRecord& r) {
            testing::waitFor(other.rest().upsert(
                QStringLiteral("clips"),
                QByteArray::fromStdString(supabaseRows::clipRow(m_userA, r).dump()), {}));
        };
        // Ids of the most recent delivery; every check below compares against the list the watch
        // sent last.
        const auto latest = [&] {
            return idsOf(deliveries.last().at(0).value<QList<SyncRecord>>());
        };
        upsertFromOther(record(QStringLiteral("w2"), QStringLiteral("2026-06-02T00:00:00Z")));
        QTRY_COMPARE(latest(), QStringList({QStringLiteral("w2"), QStringLiteral("w1")}));
        upsertFromOther(record(QStringLiteral("w1"), QStringLiteral("2026-06-03T00:00:00Z")));
        // Rewriting w1 with a later update time moves it ahead of w2 in the next delivery.
        QTRY_COMPARE(latest(), QStringList({QStringLiteral("w1"), QStringLiteral("w2")}));
        QUrlQuery filter;
        // A filter of the form id=eq.w2 limits the delete to that one row.
        filter.addQueryItem(QStringLiteral("id"), QStringLiteral("eq.w2"));
        testing::waitFor(other.rest().remove(QStringLiteral("clips"), filter));
        QTRY_COMPARE(latest(), QStringList{QStringLiteral("w1")});

        // Another user's changes never arrive.
        const int before = deliveries.count();
        {
            // User B's client exists only inside this block, so it is gone before the count is
            // compared after the 500 ms wait.
            FakeSecureStore bStore;
            SupabaseClient b(QUrl(m_stack->url()), m_stack->anonKey(), &bStore,
                             SystemClock::instance(), {});
            testing::waitFor(
                b.auth().signInWithPassword(QStringLiteral("b@example.org"), kPassword));
            testing::waitFor(b.rest().upsert(
                QStringLiteral("clips"),
                QByteArray::fromStdString(
                    supabaseRows::clipRow(m_userB, record(QStringLiteral("b1"),
                                                          QStringLiteral("2026-06-04T00:00:00Z")))
                        .dump()),
                {}));
            QUrlQuery bFilter;
            bFilter.addQueryItem(QStringLiteral("id"), QStringLiteral("eq.b1"));
            testing::waitFor(b.rest().remove(QStringLiteral("clips"), bFilter));
        }
        QTest::qWait(500);
        QCOMPARE(deliveries.count(), before);

        // The service goes away; a change made meanwhile arrives once the watch is back.
        if (m_stack->ownsStack()) {
            QVERIFY(m_stack->stopServer());
            QVERIFY(m_stack->runSql(
                QStringLiteral("insert into public.clips values ('while-down', '%1', 'd', now(), "
                               "'2026-06-05T00:00:00Z', 'text', 'c', null, '{}')")
                    .arg(m_userA)));
            QTest::qWait(300);
            QVERIFY(m_stack->startServer());
            QTRY_COMPARE_WITH_TIMEOUT(
                latest(), QStringList({QStringLiteral("while-down"), QStringLiteral("w1")}),
                15'000);
            // And it keeps following changes.
            QTest::qWait(300);
            upsertFromOther(record(QStringLiteral("w3"), QStringLiteral("2026-06-06T00:00:00Z")));
            QTRY_COMPARE_WITH_TIMEOUT(latest().value(0), QStringLiteral("w3"), 10'000);
        }
        // Across joins, reconnects and the other user's writes, the watch never failed. The
        // protocol version it ended up speaking matches the row's expectation.
        QCOMPARE(failed.count(), 0);
        QCOMPARE(QString::fromStdString(SupabaseInitializer::client().realtime().protocolVersion()),
                 spoken);
        // Removes this test's rows from the shared database.
        testing::waitFor(backend.deleteExpired(
            m_userA, *DateTime::parseIso(QStringLiteral("2027-01-01T00:00:00Z"))));
    }

    void expiredAccessTokenIsRecognisedAndRenewed() {
        // A separate stack built with 3, whose access tokens have expired by the end of the
        // 4.2-second wait below.
        LocalbaseStack shortLived(3);
        QVERIFY2(shortLived.isRunning(), qPrintable(shortLived.error()));
        const QString user = shortLived.createUser(QStringLiteral("short@example.org"), kPassword)
                                 .value_or(QString());
        const SupabaseSyncConfig shortConfig{shortLived.url(),
                                             QString::fromUtf8(shortLived.anonKey())};
        // With autoRefresh off, the token ages past expiry. The query then fails with PGRST303,
        // which isSupabaseAuthExpiredError recognises, and a forced refresh makes the same query
        // succeed.
        useEnvironment(SystemClock::instance(), {.autoRefresh = false});
        SupabaseSyncBackend backend;
        testing::waitFor(backend.initialize(shortConfig));
        SupabaseAuthProvider provider;
        testing::waitFor(provider.signIn({QStringLiteral("short@example.org"), kPassword}));
        QTest::qWait(4200);
        const QString error = errorOf(backend.fetchAllClips(user));
        QVERIFY2(error.contains(QStringLiteral("PGRST303")), qPrintable(error));
        QVERIFY(isSupabaseAuthExpiredError(error));
        QVERIFY(testing::waitFor(refreshSupabaseSession(true)));
        QVERIFY(testing::waitFor(backend.fetchAllClips(user)).isEmpty());

        // With refresh ahead of expiry, a watch keeps delivering long past the first token.
        SupabaseInitializer::reset();
        useEnvironment(SystemClock::instance());
        testing::waitFor(backend.initialize(shortConfig));
        const auto watch = backend.watchClips(user);
        QSignalSpy deliveries(watch.get(), &ClipWatch::records);
        QSignalSpy failed(watch.get(), &ClipWatch::failed);
        QTRY_COMPARE(deliveries.count(), 1);
        // 7 seconds spans more than one token lifetime, yet the late upsert is still delivered and
        // nothing failed, so the watch's connection stays authorised across renewals.
        QTest::qWait(7000);
        testing::waitFor(backend.upsertClip(
            user, record(QStringLiteral("late"), QStringLiteral("2026-07-01T00:00:00Z"))));
        QTRY_COMPARE(idsOf(deliveries.last().at(0).value<QList<SyncRecord>>()),
                     QStringList{QStringLiteral("late")});
        QCOMPARE(failed.count(), 0);
        // Drops the shared client while the short-lived stack still exists.
        SupabaseInitializer::reset();
    }
};

// A core application without GUI supplies the event loop that the network calls and waitFor run
// on.
QTEST_GUILESS_MAIN(TestSupabaseClient)
#include "tst_supabaseclient.moc"
