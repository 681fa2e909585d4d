// The overlay screen with a large history: first frame after showing, switching category, a
// search keystroke with the strip update, memory while scrolling through image cards, and the
// preview of a long text.
#include "FakeOverlayStack.h"
#include "HistoryFixture.h"
#include "WaitFor.h"
#include "core/BackgroundWork.h"
#include "services/OverlayWindowService.h"
#include "services/StoredStringList.h"
#include "sync/SyncEngine.h"
#include "ui/overlay/ClipboardItemStrip.h"
#include "ui/overlay/ClipboardOverlay.h"
#include "ui/overlay/ClipboardPreview.h"
#include "ui/overlay/ImagePreviewCache.h"
#include "ui/platform/AppShell.h"
#include "ui/platform/PlatformSearchField.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/widgets/CategoryBar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <benchmark/benchmark.h>

using namespace quillet;
using namespace quillet::testing;

namespace {

const DateTime kNow = *DateTime::parseIso(std::string_view("2024-06-01T12:00:00.000Z"));

qint64 residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The overlay over a stored history of `count` entries, in a 1440 × 264 window.
struct OverlayBench : FakeOverlayStack {
    explicit OverlayBench(int count, QList<ClipboardItem> items = {})
        : FakeOverlayStack(kNow) {
        if (items.isEmpty())
            items = bench::makeHistory(count, kNow, dir.path());
        StoredStringList stored;
        for (const ClipboardItem& item : items)
            stored.append(item.toJsonText());
        testing::waitFor(prefs.setValue(QStringLiteral("clipboard_items_v1"), std::move(stored)));
        testing::waitFor(settings.load());
        testing::waitFor(boards.initialize());
        for (int b = 0; b < 3; ++b) {
            testing::waitFor(boards.ensureBoard(QStringLiteral("board-%1").arg(b),
                                                QStringLiteral("Board %1").arg(b), 0xFF3B82F6u));
        }
        testing::waitFor(repo.initialize());
        // Search texts are built in the background after loading; measure after that.
        BackgroundWork::idlePool().waitForDone();
        testing::waitFor(service.initialize());
        window.resize(1440, ClipboardOverlay::kPanelHeight);
        overlay = new ClipboardOverlay(
            service, repo, boards, [](ClipboardItem) -> QCoro::Task<> { co_return; }, clock,
            nullptr, &window);
        overlay->resize(window.size());
        window.show();
        QApplication::processEvents();
    }

    QWidget window;
    ClipboardOverlay* overlay = nullptr;
};

void BM_FirstFrameAfterShow(benchmark::State& state) {
    OverlayBench b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        testing::waitFor(b.service.hide());
        state.ResumeTiming();
        b.service.isVisible().setValue(true);
        b.window.repaint();
    }
}
BENCHMARK(BM_FirstFrameAfterShow)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_SwitchCategory(benchmark::State& state) {
    OverlayBench b(static_cast<int>(state.range(0)));
    bool toBoard = true;
    for (auto _ : state) {
        b.overlay->selectCategory(toBoard ? QStringLiteral("board-1") : QStringLiteral("history"));
        b.window.repaint();
        toBoard = !toBoard;
    }
}
BENCHMARK(BM_SwitchCategory)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Typing "clipboard" letter by letter (arg 1: the time is for all 9 keystrokes), or a first
// keystroke that matches nothing (arg 0), each with the strip redrawn.
void BM_SearchKeystroke(benchmark::State& state) {
    OverlayBench b(static_cast<int>(state.range(0)));
    b.service.beginTypeToSearch(QStringLiteral(" "));
    PlatformSearchField* field = b.overlay->categoryBar()->searchField();
    const QString word = state.range(1) ? QStringLiteral("clipboard") : QStringLiteral("qzx");
    for (auto _ : state) {
        state.PauseTiming();
        field->clear();
        state.ResumeTiming();
        const qsizetype keystrokes = state.range(1) ? word.size() : 1;
        for (qsizetype i = 1; i <= keystrokes; ++i) {
            field->setText(word.left(i));
            b.window.repaint();
        }
    }
}
BENCHMARK(BM_SearchKeystroke)->ArgsProduct({{100'000}, {0, 1}})->Unit(benchmark::kMillisecond);

// 500 image entries (640 × 480 PNG files) scrolled through from first to last.
void BM_ScrollImages(benchmark::State& state) {
    QTemporaryDir images;
    QImage picture(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    QList<ClipboardItem> items;
    for (int i = 0; i < 500; ++i) {
        const QString path = images.path() + QStringLiteral("/%1.png").arg(i);
        picture.save(path);
        ClipboardItemFields f;
        f.id = QStringLiteral("img-%1").arg(i);
        f.type = ClipboardItemType::Image;
        f.createdAt = kNow.toLocal();
        f.imageUrl = path;
        f.metadata = QStringLiteral("640 x 480");
        items.append(ClipboardItem(std::move(f)));
    }
    const qint64 before = residentKb();
    OverlayBench b(0, items);
    b.service.isVisible().setValue(true);
    QScrollBar* bar = b.overlay->strip()->view()->horizontalScrollBar();
    qint64 peak = 0;
    for (auto _ : state) {
        for (int at = 0; at <= bar->maximum(); at += 600) {
            bar->setValue(at);
            b.window.repaint();
            QTest::qWait(5);
            peak = std::max(peak, residentKb());
        }
    }
    state.counters["rss_before_MB"] = static_cast<double>(before) / 1024.0;
    state.counters["rss_peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["preview_cache_MB"] =
        static_cast<double>(b.overlay->strip()->previews()->cachedBytes()) / 1048576.0;
}
BENCHMARK(BM_ScrollImages)->Iterations(1)->Unit(benchmark::kMillisecond);

// Opening the settings: the screen built in a shown 720 × 520 window and drawn once, as the
// window's settings mode does, then closed again (untimed). Arg 1: the screen was built ahead,
// as the shell does after the settings have been closed once, and is only shown.
void BM_OpenSettings(benchmark::State& state) {
    OverlayBench b(100);
    SyncEngine engine{b.settings, b.repo, b.boards, b.secure, b.clock};
    QWidget window;
    window.resize(720, 520);
    window.show();
    QApplication::processEvents();
    const auto build = [&] {
        auto* screen =
            new SettingsWindow({b.settings, engine, nullptr, nullptr, &b.service}, {}, &window);
        screen->resize(window.size());
        return screen;
    };
    for (auto _ : state) {
        SettingsWindow* screen = nullptr;
        if (state.range(0)) {
            state.PauseTiming();
            screen = build();
            AppShell::prepareHidden(*screen, window.size());
            state.ResumeTiming();
        } else {
            screen = build();
        }
        screen->show();
        window.repaint();
        state.PauseTiming();
        delete screen;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSettings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// A text of a million characters, in lines or as one line.
QString longText(bool oneLine) {
    QString text;
    text.reserve(1 << 20);
    for (int line = 0; text.size() < (1 << 20); ++line)
        text += QStringLiteral("line %1 of a long text copied from a log file ").arg(line) +
                (oneLine ? QString() : QStringLiteral("\n"));
    return text;
}

// Opening the preview of a text of 1 MB, in lines (arg 0) or as one line (arg 1), until it is
// drawn: the time a user waits after Space.
void BM_OpenPreviewOfLongText(benchmark::State& state) {
    const QString text = longText(state.range(0) != 0);
    ClipboardItemFields f;
    f.id = QStringLiteral("long");
    f.createdAt = kNow;
    f.text = text;
    f.metadata = QStringLiteral("%1 characters").arg(text.size());
    OverlayBench b(1, {ClipboardItem(std::move(f))});
    ObservableFlag& open = b.service.isPreviewOpen();
    for (auto _ : state) {
        state.PauseTiming();
        open.setValue(false);
        QApplication::processEvents();
        state.ResumeTiming();
        open.setValue(true);
        b.overlay->preview()->repaint();
    }
}
BENCHMARK(BM_OpenPreviewOfLongText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same text added whole to the preview after opening, a block between events.
void BM_FillPreviewOfLongText(benchmark::State& state) {
    const QString text = longText(state.range(0) != 0);
    ClipboardItemFields f;
    f.id = QStringLiteral("long");
    f.createdAt = kNow;
    f.text = text;
    OverlayBench b(1, {ClipboardItem(std::move(f))});
    ObservableFlag& open = b.service.isPreviewOpen();
    for (auto _ : state) {
        state.PauseTiming();
        open.setValue(false);
        QApplication::processEvents();
        state.ResumeTiming();
        open.setValue(true);
        while (b.overlay->preview()->isLoading())
            QApplication::processEvents();
        b.overlay->preview()->repaint();
    }
}
BENCHMARK(BM_FillPreviewOfLongText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening the preview of a screenshot of 3840 × 2160: the time on the UI thread (the picture is
// decoded on a worker, some 100 ms, and shown when it is ready).
void BM_OpenPreviewOfPicture(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/screen.png");
    QImage image(3840, 2160, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xFF, (x ^ y) & 0xFF, (y * 3) & 0xFF);
    }
    image.save(path);
    ClipboardItemFields f;
    f.id = QStringLiteral("screen");
    f.type = ClipboardItemType::Image;
    f.createdAt = kNow;
    f.imageUrl = path;
    f.metadata = QStringLiteral("3840 x 2160");
    OverlayBench b(1, {ClipboardItem(std::move(f))});
    ObservableFlag& open = b.service.isPreviewOpen();
    for (auto _ : state) {
        state.PauseTiming();
        open.setValue(false);
        QApplication::processEvents();
        state.ResumeTiming();
        open.setValue(true);
        b.overlay->preview()->repaint();
    }
}
BENCHMARK(BM_OpenPreviewOfPicture)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
