#include "DiskHistoryStack.h"
#include "EarlierLayoutDatabase.h"
#include "HistoryFixture.h"
#include "WaitFor.h"
#include "core/BackgroundWork.h"
#include "core/SystemClock.h"
#include "core/Uuid.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"
#include "services/IniPreferencesStore.h"
#include "services/LaunchAtStartupService.h"
#include "services/SettingsService.h"
#include "services/SqliteHistoryStore.h"
#include "utils/ClipboardItemFilter.h"
#include "utils/ClipboardSearchSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

using namespace quillet;

namespace {

using Stack = testing::DiskHistoryStack;

// A folder whose history database holds `count` generated entries.
std::unique_ptr<QTemporaryDir> storedHistory(int count) {
    auto dir = std::make_unique<QTemporaryDir>();
    bench::storeHistory(dir->path() + QStringLiteral("/history.sqlite3"),
                        bench::makeHistory(count, SystemClock::instance().now(), dir->path()));
    IniPreferencesStore prefs(dir->path() + QStringLiteral("/quillet.conf"));
    testing::waitFor(prefs.setValue(QStringLiteral("clipboard_seed_cleared_v1"), true));
    return dir;
}

// A start with the snapshot of the history written by an earlier run (arg 1), and one without it,
// as after an upgrade or a crash (arg 0).
void BM_InitializeLoad(benchmark::State& state) {
    const auto dir = storedHistory(int(state.range(0)));
    const QString database = dir->path() + QStringLiteral("/history.sqlite3");
    const bool withSnapshot = state.range(1) != 0;
    if (withSnapshot) {
        SqliteHistoryStore store(database);
        store.open();
        store.readAll([](ClipboardItem) {}); // a read without the snapshot writes one
        store.waitForSnapshot();
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!withSnapshot)
            QFile::remove(database + QStringLiteral("-snapshot"));
        state.ResumeTiming();
        auto stack = std::make_unique<Stack>(dir->path());
        stack->start();
        state.PauseTiming();
        if (stack->repo.items().size() != state.range(0))
            state.SkipWithError("entries were lost");
        stack.reset(); // freeing the history is not part of loading it
        // Nor is the background preparation of search aids that loading starts.
        BackgroundWork::idlePool().waitForDone();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(withSnapshot ? "from the snapshot" : "no snapshot");
}
BENCHMARK(BM_InitializeLoad)
    ->ArgsProduct({{10'000, 100'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Reading the stored entries on one thread (arg 0), or in eight runs on every core as a load
// does (arg 1).
void BM_LoadParts(benchmark::State& state) {
    const auto dir = storedHistory(int(state.range(0)));
    SqliteHistoryStore store(dir->path() + QStringLiteral("/history.sqlite3"));
    store.open();
    for (auto _ : state) {
        std::array<QList<ClipboardItem>, 8> runs;
        if (state.range(1) == 0)
            store.readAll([&](ClipboardItem item) { runs[0].append(std::move(item)); });
        else
            store.readParts(8, [&](int part, ClipboardItem item) {
                runs[size_t(part)].append(std::move(item));
            });
        state.PauseTiming();
        runs = {};
        // Each run reads the database whole: the snapshot a read writes goes.
        store.waitForSnapshot();
        QFile::remove(store.snapshotPath());
        state.ResumeTiming();
    }
    state.SetLabel(state.range(1) == 0 ? "one thread" : "eight runs, every core");
}
BENCHMARK(BM_LoadParts)
    ->ArgsProduct({{100'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first open after an upgrade: a database of the earlier layout (one JSON text per row) is
// converted to this version's columns. Each run converts a fresh copy of the same file.
void BM_ConvertEarlierLayout(benchmark::State& state) {
    const int count = int(state.range(0));
    QTemporaryDir dir;
    // Ids as the program makes them: random, so that rows go into the id index out of order.
    QList<ClipboardItem> items =
        bench::makeHistory(count, SystemClock::instance().now(), dir.path());
    for (ClipboardItem& item : items) {
        ClipboardItemFields fields = item.fields();
        fields.id = randomUuid();
        item = ClipboardItem(std::move(fields));
    }
    const QString earlier = dir.filePath(QStringLiteral("earlier.sqlite3"));
    testing::writeEarlierLayout(earlier, testing::earlierLayoutRows(items));
    const QString path = dir.filePath(QStringLiteral("history.sqlite3"));
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
        QFile::copy(earlier, path);
        auto store = std::make_unique<SqliteHistoryStore>(path);
        state.ResumeTiming();
        store->open();
        state.PauseTiming();
        qint64 read = 0;
        store->readNewest(count + 1, [&read](const ClipboardItem&) { ++read; });
        if (read != count)
            state.SkipWithError("entries were lost");
        store.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ConvertEarlierLayout)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_AddFromLocalClipboard(benchmark::State& state) {
    const auto dir = storedHistory(int(state.range(0)));
    Stack stack(dir->path());
    stack.start();
    int n = 0;
    for (auto _ : state) {
        ClipboardItem item({.id = QStringLiteral("new-%1").arg(++n),
                            .createdAt = SystemClock::instance().now(),
                            .text = QStringLiteral("copied text number %1").arg(n)});
        testing::waitFor(stack.repo.addFromLocalClipboard(item)); // includes the durable write
    }
}
BENCHMARK(BM_AddFromLocalClipboard)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The queries of the keystroke benchmarks: beside the typed kinds, a word with an accent and one
// followed by a character beyond Latin-1 (a curly apostrophe).
const QString& keystrokeQuery(int64_t which) {
    static const QString queries[] = {QStringLiteral("c"),      QStringLiteral("cl"),
                                      QStringLiteral("clip"),   QStringLiteral("clipboard hist"),
                                      QStringLiteral("Straße"), QStringLiteral("zzz-no-match"),
                                      QStringLiteral("café"),   QStringLiteral("report\u2019")};
    return queries[which];
}

// A generated history of `count` entries to search, with its search aids built (the first search
// builds them; the figures are taken after that).
QList<ClipboardItem> searchedHistory(int64_t count) {
    auto items =
        bench::makeHistory(int(count), SystemClock::instance().now(), QStringLiteral("/tmp"));
    benchmark::DoNotOptimize(matchingPositions(items, ClipboardSearchQuery(u"warm")).size());
    return items;
}

void BM_FilterKeystroke(benchmark::State& state) {
    const QString& query = keystrokeQuery(state.range(1));
    const auto items = searchedHistory(state.range(0));
    size_t found = 0;
    for (auto _ : state)
        found = matchingPositions(items, ClipboardSearchQuery(query)).size();
    state.SetLabel(QStringLiteral("\"%1\": %2 found").arg(query).arg(found).toStdString());
}
// Wall time: half of a long search runs on a worker thread, which CPU time of this one misses.
BENCHMARK(BM_FilterKeystroke)
    ->ArgsProduct({{100'000}, {0, 1, 2, 3, 4, 5, 6, 7}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A keystroke as the strip answers it: its first cards (the rest is searched between events).
void BM_FirstCardsKeystroke(benchmark::State& state) {
    const QString& query = keystrokeQuery(state.range(1));
    const ClipboardItemSelection items(searchedHistory(state.range(0)));
    qsizetype shown = 0;
    for (auto _ : state) {
        ClipboardSearchSession session;
        shown = session.filter(items, true, query, ClipboardSearchSession::kFirstCards).size();
    }
    state.SetLabel(QStringLiteral("\"%1\": %2 shown first").arg(query).arg(shown).toStdString());
}
BENCHMARK(BM_FirstCardsKeystroke)
    ->ArgsProduct({{100'000}, {0, 1, 2, 3, 4, 5, 6, 7}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One step of the search on between events after a keystroke's first cards: what an input event
// arriving then waits for at most.
void BM_SearchOnStep(benchmark::State& state) {
    const QString& query = keystrokeQuery(state.range(1));
    const ClipboardItemSelection items(searchedHistory(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ClipboardSearchSession session;
        session.filter(items, true, query, ClipboardSearchSession::kFirstCards);
        state.ResumeTiming();
        benchmark::DoNotOptimize(session.searchOn(ClipboardSearchSession::kStepCandidates).size());
    }
}
BENCHMARK(BM_SearchOnStep)
    ->ArgsProduct({{100'000}, {2, 7}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Keystrokes through a search session: typing "clipboard" one letter at a time (range 1 = 0),
// or a query that matches nothing (range 1 = 1).
void BM_SessionKeystroke(benchmark::State& state) {
    const ClipboardItemSelection items(searchedHistory(state.range(0)));
    ClipboardSearchSession session;
    const QString word =
        state.range(1) == 0 ? QStringLiteral("clipboard") : QStringLiteral("zzz-no-match");
    qsizetype keystrokes = 0;
    for (auto _ : state) {
        if (state.range(1) == 0) {
            for (qsizetype n = 1; n <= word.size(); ++n, ++keystrokes)
                benchmark::DoNotOptimize(
                    session.filter(items, true, QStringView(word).left(n)).size());
        } else {
            benchmark::DoNotOptimize(session.filter(items, true, word).size());
            benchmark::DoNotOptimize(session.filter(items, true, u"warm").size());
            keystrokes += 2;
        }
    }
    state.counters["per_keystroke_ms"] = benchmark::Counter(
        double(keystrokes) / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(state.range(1) == 0 ? "typing \"clipboard\"" : "no match / one word");
}
BENCHMARK(BM_SessionKeystroke)
    ->ArgsProduct({{100'000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ApplyRetentionNothingToRemove(benchmark::State& state) {
    const auto dir = storedHistory(int(state.range(0)));
    Stack stack(dir->path());
    stack.start();
    for (auto _ : state)
        testing::waitFor(stack.repo.applyRetention(30));
    if (stack.repo.items().size() != state.range(0))
        state.SkipWithError("entries were removed");
}
BENCHMARK(BM_ApplyRetentionNothingToRemove)->Arg(100'000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
