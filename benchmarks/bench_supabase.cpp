// The hosted backend's client against the local stack: bulk upsert and fetch of 10,000 records,
// delivery of another client's change to a watch, and a 10 MB blob each way. Run by
// scripts/bench-sync.sh beside the official JS client doing the same work on the same stack.
#include "FakeSecureStore.h"
#include "LocalbaseStack.h"
#include "WaitFor.h"

#include "core/SystemClock.h"
#include "sync/supabase/SupabaseAuthClient.h"
#include "sync/supabase/SupabaseAuthProvider.h"
#include "sync/supabase/SupabaseBlobStorageBackend.h"
#include "sync/supabase/SupabaseClient.h"
#include "sync/supabase/SupabaseInitializer.h"
#include "sync/supabase/SupabaseRestClient.h"
#include "sync/supabase/SupabaseRows.h"
#include "sync/supabase/SupabaseSyncBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace quillet;

namespace {

const QString kPassword = QStringLiteral("bench-password");

// State shared by every benchmark. main constructs it and, once sign-in has finished, publishes it
// through g_setup. The members are built in their declared order, with the local stack first.
struct Setup {
    testing::LocalbaseStack stack;
    testing::FakeSecureStore store;
    QString user;
    SupabaseSyncBackend backend;
    SupabaseBlobStorageBackend blobs;
};
Setup* g_setup = nullptr;

SyncRecord record(int i, const QString& updatedAt) {
    SyncRecord r;
    // The six-digit zero-padded id, e.g. record(42) gives "bench-000042", is the same for the same
    // i. Repeated upserts therefore overwrite existing rows instead of adding new ones.
    r.id = QStringLiteral("bench-%1").arg(i, 6, 10, QLatin1Char('0'));
    r.originDeviceId = QStringLiteral("bench-device");
    r.createdAt = *DateTime::parseIso(QStringLiteral("2026-01-01T10:00:00.000Z"));
    r.updatedAt = *DateTime::parseIso(updatedAt);
    r.type = QStringLiteral("text");
    // About what an encrypted short text entry weighs.
    r.ciphertext = QString(220, QLatin1Char('A'));
    r.publicMeta = {{QStringLiteral("sourceApp"), QStringLiteral("Terminal")},
                    {QStringLiteral("type"), QStringLiteral("text")}};
    return r;
}

QList<SyncRecord> records(int count, const QString& updatedAt) {
    QList<SyncRecord> list;
    for (int i = 0; i < count; ++i)
        list.append(record(i, updatedAt));
    return list;
}

// Each iteration upserts the same 10,000 ids. BM_FetchAll10k, registered after this one, expects
// exactly these 10,000 rows to be in place.
void BM_BulkUpsert10k(benchmark::State& state) {
    const QList<SyncRecord> list = records(10'000, QStringLiteral("2026-02-01T00:00:00Z"));
    for (auto _ : state)
        testing::waitFor(g_setup->backend.upsertClips(g_setup->user, list));
}
BENCHMARK(BM_BulkUpsert10k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FetchAll10k(benchmark::State& state) {
    for (auto _ : state) {
        const auto all = testing::waitFor(g_setup->backend.fetchAllClips(g_setup->user));
        if (all.size() != 10'000)
            state.SkipWithError("expected 10,000 records");
    }
}
BENCHMARK(BM_FetchAll10k)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// From another client's upsert being sent until the watch delivers the list holding it.
void BM_WatchDelivery(benchmark::State& state) {
    // The first delivery (or 3 s) is waited out here, so the initial list is not mistaken for a
    // change made inside the timed loop.
    auto watch = g_setup->backend.watchClips(g_setup->user);
    QList<SyncRecord> latest;
    QObject::connect(watch.get(), &ClipWatch::records, watch.get(),
                     [&](const QList<SyncRecord>& list) { latest = list; });
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    QObject::connect(watch.get(), &ClipWatch::records, &loop, &QEventLoop::quit);
    loop.exec();

    // A second client with its own secure store signs in as the same user and plays the other
    // device whose change the watch must deliver.
    testing::FakeSecureStore otherStore;
    SupabaseClient other(QUrl(g_setup->stack.url()), g_setup->stack.anonKey(), &otherStore,
                         SystemClock::instance(), {});
    testing::waitFor(
        other.auth().signInWithPassword(QStringLiteral("bench@example.org"), kPassword));
    int n = 0;
    std::vector<double> times;
    for (auto _ : state) {

        // The updatedAt given here is replaced at once. A 2027 base plus n microseconds makes each
        // iteration's change newer than every earlier one, so list.first() == changed can only
        // match this iteration's record. Ids cycle modulo 10,000.
        SyncRecord changed = record(n % 10'000, QStringLiteral("2026-03-01T00:00:00Z"));
        changed.updatedAt = DateTime::fromMicrosecondsSinceEpoch(
            DateTime::parseIso(QStringLiteral("2027-01-01T00:00:00Z"))->microsecondsSinceEpoch() +
                n,
            true);

        ++n;
        QElapsedTimer timer;
        timer.start();
        // The timer starts before the REST upsert is sent. The request runs while the event loop
        // below is executing.
        auto upsert = other.rest().upsert(
            QStringLiteral("clips"),
            QByteArray::fromStdString(supabaseRows::clipRow(g_setup->user, changed).dump()), {});
        QEventLoop wait;
        // After 5 s the loop quits anyway, and the check after it reports the missing change.
        QTimer::singleShot(5000, &wait, &QEventLoop::quit);
        // This quits only when the newest record in a delivery is this iteration's change. It is
        // disconnected afterwards so that later deliveries do not reach it.
        const auto arrived = QObject::connect(watch.get(), &ClipWatch::records, &wait,
                                              [&](const QList<SyncRecord>& list) {
                                                  if (!list.isEmpty() && list.first() == changed)
                                                      wait.quit();
                                              });
        wait.exec();
        QObject::disconnect(arrived);
        // Manual timing takes seconds. The same elapsed time is kept in milliseconds for the
        // median.
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        // latest is set by the slot connected first, which Qt calls before this iteration's slot
        // for the same signal.
        if (latest.isEmpty() || !(latest.first() == changed))
            state.SkipWithError("the change did not arrive");
    }
    // With the 20 iterations this benchmark runs, index 10 is the upper of the two middle values.
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
}
BENCHMARK(BM_WatchDelivery)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

QByteArray blob() {
    // The 10 MiB of seeded random bytes are made only once. fillRange writes size / 4 words, which
    // covers the whole buffer because 10 MiB is a multiple of 4.
    static const QByteArray bytes = [] {
        QByteArray b(10 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator(5).fillRange(reinterpret_cast<quint32*>(b.data()), b.size() / 4);
        return b;
    }();
    return bytes;
}

// The object is named "blob". BM_BlobDownload10MB reads user + "/blob", so it depends on this
// upload having run first.
void BM_BlobUpload10MB(benchmark::State& state) {
    for (auto _ : state)
        testing::waitFor(
            g_setup->blobs.uploadEncryptedBlob(QStringLiteral("blob"), blob(), g_setup->user));
    state.SetBytesProcessed(state.iterations() * blob().size());
}
BENCHMARK(BM_BlobUpload10MB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_BlobDownload10MB(benchmark::State& state) {
    const QString path = g_setup->user + QStringLiteral("/blob");
    for (auto _ : state) {
        if (testing::waitFor(g_setup->blobs.downloadEncryptedBlob(path)).size() != blob().size())
            state.SkipWithError("wrong size");
    }
    state.SetBytesProcessed(state.iterations() * blob().size());
}
BENCHMARK(BM_BlobDownload10MB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

// The order matters: check the stack, create the user, set the environment before the backend
// initializes, sign in, and only then publish g_setup. If createUser returns nothing, user is an
// empty string.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Setup setup;
    if (!setup.stack.isRunning()) {
        fprintf(stderr, "no local stack: %s\n", qPrintable(setup.stack.error()));
        return 1;
    }
    setup.user =
        setup.stack.createUser(QStringLiteral("bench@example.org"), kPassword).value_or(QString());
    SupabaseInitializer::setEnvironment({&setup.store, &SystemClock::instance(), {}});
    testing::waitFor(setup.backend.initialize(
        SupabaseSyncConfig{setup.stack.url(), QString::fromUtf8(setup.stack.anonKey())}));
    SupabaseAuthProvider auth;
    testing::waitFor(auth.signIn({QStringLiteral("bench@example.org"), kPassword}));
    g_setup = &setup;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The environment set before initializing is cleared only after every benchmark has run.
    SupabaseInitializer::reset();
    return 0;
}
