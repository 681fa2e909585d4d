// Opens the preferences store on a settings file and an earlier version's preferences folder,
// which moves the folder's values into the file, and prints how long that took. Killed from
// outside by the crash test while it moves them.
#include "services/IniPreferencesStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace quillet;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    std::printf("started\n");
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    const IniPreferencesStore store(QString::fromLocal8Bit(argv[1]),
                                    QString::fromLocal8Bit(argv[2]));
    std::printf("moved in %lld ms\n", static_cast<long long>(timer.elapsed()));
    return 0;
}
