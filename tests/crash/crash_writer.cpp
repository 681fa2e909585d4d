// Keeps adding history entries to the store in the given folder and prints "committed N" once
// the write holding entry N has completed. Killed from outside by the crash test.
#include "FakeClock.h"
#include "FakeLaunchAtStartupChannel.h"
#include "FakeSecureStore.h"
#include "WaitFor.h"
#include "core/SystemClock.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"
#include "services/FilePreferencesStore.h"
#include "services/LaunchAtStartupService.h"
#include "services/SettingsService.h"

#include <QCoreApplication>

#include <cstdio>

using namespace quillet;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    FilePreferencesStore prefs(dir + QStringLiteral("/prefs"));
    testing::FakeSecureStore secure;
    testing::FakeLaunchAtStartupChannel channel;
    LaunchAtStartupService launch(channel);
    SettingsService settings(prefs, launch);
    testing::waitFor(settings.load());
    BoardRepository boards(prefs);
    ClipboardRepository repo(prefs, secure, settings, boards, SystemClock::instance(),
                             dir + QStringLiteral("/images"));
    testing::waitFor(repo.initialize());

    const QString filler(1500, QLatin1Char('x'));
    for (qsizetype n = repo.items().size() + 1;; ++n) {
        const QString id = QStringLiteral("entry-%1").arg(n);
        ClipboardItem item({.id = id,
                            .createdAt = SystemClock::instance().now(),
                            .text = id + QLatin1Char(' ') + filler});
        testing::waitFor(repo.addFromLocalClipboard(item));
        std::printf("committed %lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}
