// Writes a realistic stored history of N entries into the history database of $XDG_DATA_HOME, for
// measuring the whole program with a history of that size.
#include "HistoryFixture.h"
#include "WaitFor.h"
#include "core/AppPaths.h"
#include "core/SystemClock.h"
#include "services/FilePreferencesStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace quillet;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const QList<ClipboardItem> items =
        bench::makeHistory(count, SystemClock::instance().now(), AppPaths::imageFolder());
    // The database goes with its log and index: a log left behind would be replayed into the new
    // database.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(AppPaths::historyDatabase() + QLatin1String(suffix));
    bench::storeHistory(AppPaths::historyDatabase(), items);
    FilePreferencesStore store(AppPaths::preferencesDir());
    testing::waitFor(store.setValue(QStringLiteral("clipboard_seed_cleared_v1"), true));
    QTextStream(stdout) << "stored " << items.size() << " entries\n";
    return 0;
}
