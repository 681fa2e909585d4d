// Writes a realistic stored history of N entries into the preferences of $XDG_CONFIG_HOME, for
// measuring the whole program with a history of that size.
#include "HistoryFixture.h"
#include "WaitFor.h"
#include "core/AppPaths.h"
#include "core/SystemClock.h"
#include "services/FilePreferencesStore.h"
#include "services/StoredStringList.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace quillet;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const QList<ClipboardItem> items =
        bench::makeHistory(count, SystemClock::instance().now(), AppPaths::imageFolder());
    StoredStringList list;
    for (const ClipboardItem& item : items)
        list.append(item.toJsonText());
    FilePreferencesStore store(AppPaths::preferencesDir());
    testing::waitFor(store.setValue(QStringLiteral("clipboard_items_v1"), std::move(list)));
    QTextStream(stdout) << "stored " << items.size() << " entries\n";
    return 0;
}
