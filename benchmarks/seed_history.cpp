// Writes a realistic stored history of N entries into the history database of $XDG_DATA_HOME, for
// measuring the whole program with a history of that size. With --earlier-layout the database is
// written as version 2 of the program wrote it, one JSON text per row, for watching the first start
// after an upgrade.
#include "EarlierLayoutDatabase.h"
#include "HistoryFixture.h"
#include "WaitFor.h"
#include "core/AppPaths.h"
#include "core/SystemClock.h"
#include "services/IniPreferencesStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using namespace quillet;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int count = 10000;
    bool earlierLayout = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--earlier-layout")
            earlierLayout = true;
        else
            count = QByteArray(argv[i]).toInt();
    }
    const QList<ClipboardItem> items =
        bench::makeHistory(count, SystemClock::instance().now(), AppPaths::imageFolder());
    // The database goes with its log and index: a log left behind would be replayed into the new
    // database.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(AppPaths::historyDatabase() + QLatin1String(suffix));
    QDir().mkpath(QFileInfo(AppPaths::historyDatabase()).absolutePath());
    if (earlierLayout)
        testing::writeEarlierLayout(AppPaths::historyDatabase(), testing::earlierLayoutRows(items));
    else
        bench::storeHistory(AppPaths::historyDatabase(), items);
    IniPreferencesStore store(AppPaths::settingsFile(), AppPaths::legacyPreferencesDir());
    testing::waitFor(store.setValue(QStringLiteral("clipboard_seed_cleared_v1"), true));
    QTextStream(stdout) << "stored " << items.size() << " entries\n";
    return 0;
}
