// Keeps adding history entries to the store in the given folder and prints "committed N" once
// the write holding entry N has completed. Killed from outside by the crash test.
#include "DiskHistoryStack.h"

#include <QCoreApplication>

#include <cstdio>

using namespace quillet;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    testing::DiskHistoryStack stack(dir);
    stack.start();
    auto& repo = stack.repo;

    const QString filler(1500, QLatin1Char('x'));
    qsizetype own = 0; // entries this writer made before; others may come from an import
    for (const ClipboardItem& item : repo.items())
        own += item.id().startsWith(QStringLiteral("entry-")) ? 1 : 0;
    for (qsizetype n = own + 1;; ++n) {
        const QString id = QStringLiteral("entry-%1").arg(n);
        ClipboardItem item({.id = id,
                            .createdAt = SystemClock::instance().now(),
                            .text = id + QLatin1Char(' ') + filler});
        testing::waitFor(repo.addFromLocalClipboard(item));
        std::printf("committed %lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}
