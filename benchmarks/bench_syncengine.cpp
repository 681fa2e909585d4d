// The sync engine on the local stack: a copy on one device until it is stored on another; a
// connection cycle with 10,000 local entries (first, second, and after ten new copies); the CPU one
// watch delivery of 10,000 records with one change costs the receiving device.
#include "LocalbaseStack.h"
#include "SyncTestDevice.h"

#include "services/StoredStringList.h"
#include "sync/supabase/SupabaseHttp.h"
#include "sync/supabase/SupabaseInitializer.h"
#include "sync/supabase/SupabaseRestClient.h"
#include "sync/supabase/SupabaseRows.h"
#include "sync/supabase/SupabaseSyncBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Main creates this user on the local stack before any benchmark runs, and both benchmarks sign in
// with these credentials.
const QString kPassword = QStringLiteral("bench-password");
const QString kEmail = QStringLiteral("engine-bench@example.org");
// Main sets this only after the stack is known to be running, and every benchmark dereferences it.
LocalbaseStack* g_stack = nullptr;

// Takes a copy so the caller's order is kept. For an even count it picks the upper middle: with 20
// times it is index 10, the eleventh smallest.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// std::clock counts processor time for the whole process, not wall time, so time spent idle in an
// event loop adds almost nothing.
double cpuMs() {
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// 10,000 entries captured on the device, 1 in 100 an image of its own file.
void seedHistory(SyncTestDevice& device) {
    // Every seeded entry carries this id as its origin, and the same id is stored as the device's
    // own, so all 10,000 count as made on this device.
    const QString deviceId = randomUuid();
    device.secure.values[QStringLiteral("device_id")] = deviceId;
    QDir().mkpath(device.dir.path() + QStringLiteral("/images"));
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(30, 90, 200));
    const DateTime now = SystemClock::instance().now();
    QStringList list;
    // Entry i is i seconds older than now and gets index i + 1. Entries 0, 100, …, 9900 are
    // images, so 100 of them are image files and 9,900 are texts.
    for (int i = 0; i < 10'000; ++i) {
        ClipboardItemFields f;
        f.id = randomUuid();
        f.createdAt = now.addMicroseconds(-1'000'000LL * i);
        f.sourceApp = QStringLiteral("Terminal");
        f.index = i + 1;
        f.originDeviceId = deviceId;
        if (i % 100 == 0) {
            f.type = ClipboardItemType::Image;
            f.imageUrl =
                device.dir.path() + QStringLiteral("/images/") + f.id + QStringLiteral(".png");
            picture.save(*f.imageUrl);
        } else {
            f.text = QStringLiteral("entry %1 with some text of an ordinary length").arg(i);
        }
        list.append(QString::fromStdString(ClipboardItem(std::move(f)).toJsonText()));
    }
    // The whole history goes in as one stored string list before start, so the engine finds it
    // already there when it starts.
    device.prefs.seedStrings(QStringLiteral("clipboard_items_v1"), list);
}

void BM_CopyToOtherDevice(benchmark::State& state) {
    SyncTestDevice a;
    SyncTestDevice b;
    a.start(*g_stack, 3, QStringLiteral("bench"));
    b.start(*g_stack, 3, QStringLiteral("bench"));
    // Only A signs in; B only refreshes its connection.
    testing::waitFor(a.engine.signIn(kEmail, kPassword));
    testing::waitFor(b.engine.refreshConnection());
    std::vector<double> times;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const ClipboardItem copy = a.capture({.text = QStringLiteral("copy %1").arg(++n)});
        // Waits in 1 ms steps, processing events, for at most 5,000 steps before the copy counts
        // as missing.
        for (int i = 0; i < 5000 && !b.find(copy.id()); ++i)
            QTest::qWait(1);
        if (!b.find(copy.id()))
            state.SkipWithError("the copy did not arrive");
        // Times are kept in milliseconds, but SetIterationTime takes seconds. For example, 250 ms
        // is reported as 0.25.
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        state.SetIterationTime(times.back() / 1000.0);
    }
    state.counters["median_ms"] = median(times);
}
// Manual time makes the reported time the measured wait for arrival, not the loop's own time.
BENCHMARK(BM_CopyToOtherDevice)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReconnectWith10kEntries(benchmark::State& state) {
    SyncTestDevice a;
    SyncTestDevice b;
    seedHistory(a);
    a.start(*g_stack, 3, QStringLiteral("bench-10k"));
    b.start(*g_stack, 3, QStringLiteral("bench-10k"));
    for (auto _ : state) {
        // Each cycle snapshots HTTP traffic and blob uploads first, then records the differences
        // under the given prefix, for example first_ms or first_requests.
        const auto cycle = [&](const char* name) {
            const auto before = SupabaseHttp::traffic();
            const int blobs = a.engine.counters().blobUploads;
            QElapsedTimer timer;
            timer.start();
            // The first cycle signs in because there is no user yet; later cycles reuse the
            // session and refresh it.
            if (a.engine.currentUser())
                testing::waitFor(a.engine.refreshConnection());
            else
                testing::waitFor(a.engine.signIn(kEmail, kPassword));
            const auto after = SupabaseHttp::traffic();
            const std::string prefix(name);
            state.counters[prefix + "_ms"] = static_cast<double>(timer.elapsed());
            state.counters[prefix + "_requests"] =
                static_cast<double>(after.requests - before.requests);
            state.counters[prefix + "_MB_up"] =
                static_cast<double>(after.bytesSent - before.bytesSent) / 1e6;
            state.counters[prefix + "_blobs"] = a.engine.counters().blobUploads - blobs;
            // Any cycle that does not end synced marks the whole run as an error.
            if (a.engine.status() != SyncStatus::Synced)
                state.SkipWithError("the cycle did not end synced");
        };
        cycle("first");
        // The watch the first cycle opened reads the list once; that read is not the second's.
        QTest::qWait(3000);
        cycle("second");
        // Ten new copies, then a cycle: what goes up is those ten records.
        const int pushed = a.engine.counters().recordsPushed;
        for (int i = 0; i < 10; ++i)
            a.capture({.text = QStringLiteral("new copy %1").arg(i)});
        cycle("after_10_copies");
        // Gives pushes started after the cycle time to finish before the push counter is compared
        // with its value from before the ten captures.
        QTest::qWait(500);
        state.counters["after_10_copies_records"] = a.engine.counters().recordsPushed - pushed;
        // The receiving side: B pulls the 10,000 records once, then one of them changes. A stops
        // watching, so that the CPU measured is B's alone.
        SupabaseSyncBackend backend;
        const QString user = a.engine.currentUser()->id;
        testing::waitFor(a.settings.setMultiDeviceSyncEnabled(false));
        testing::waitFor(b.engine.refreshConnection());
        QTest::qWait(1000);
        std::vector<double> cpu;
        for (int i = 0; i < 10; ++i) {
            // Fetches all records each round and changes only the update time of the one at index
            // 5.
            SyncRecord changed = testing::waitFor(backend.fetchAllClips(user)).at(5);
            changed.updatedAt = SystemClock::instance().nowUtc();
            QTest::qWait(300);
            // Waiting on B's change notification, not by polling, so that only the work of the
            // request and of the delivery is counted.
            QEventLoop arrived;
            const auto done =
                QObject::connect(&b.repo, &ClipboardRepository::changed, &arrived, [&] {
                    if (b.find(changed.id)->updatedAt() == changed.updatedAt)
                        arrived.quit();
                });
            // Limits a delivery that never comes to five seconds instead of hanging the run.
            QTimer::singleShot(5000, &arrived, &QEventLoop::quit);
            const double start = cpuMs();
            testing::waitFor(backend.upsertClip(user, changed));
            // A quit sent before exec does not stop a later exec, so if B already has the change,
            // the loop is skipped instead of waiting out the five-second timer.
            if (b.find(changed.id)->updatedAt() != changed.updatedAt)
                arrived.exec();
            cpu.push_back(cpuMs() - start);
            QObject::disconnect(done);
        }
        state.counters["one_change_delivery_cpu_ms"] = median(cpu);
        state.counters["b_entries"] = static_cast<double>(b.repo.items().size());
    }
}
// One iteration, so each counter comes from a single run.
BENCHMARK(BM_ReconnectWith10kEntries)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The application object comes first because the stack, the engines and the event loops used
    // in waits need it. Initialize takes the benchmark flags out of argv.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    LocalbaseStack stack;
    if (!stack.isRunning()) {
        fprintf(stderr, "no local stack: %s\n", qPrintable(stack.error()));
        return 1;
    }
    stack.createUser(kEmail, kPassword);
    FakeSecureStore sessions;
    // Kept sessions go to an in-memory fake store with the system clock, and the environment is
    // reset after all benchmarks finish.
    SupabaseInitializer::setEnvironment({&sessions, &SystemClock::instance(), {}});
    g_stack = &stack;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SupabaseInitializer::reset();
    return 0;
}
