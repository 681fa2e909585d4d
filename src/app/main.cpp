#include "core/AppPaths.h"
#include "core/SystemClock.h"
#include "nativehost/XdgAutostartChannel.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"
#include "services/FilePreferencesStore.h"
#include "services/KeychainSecureStore.h"
#include "services/LaunchAtStartupService.h"
#include "services/SettingsService.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <QCoro/QCoroTask>

using namespace quillet;

namespace {

// Every service lives until the process ends.
struct Services {
    FilePreferencesStore preferences{AppPaths::preferencesDir()};
    KeychainSecureStore secureStore;
    XdgAutostartChannel autostart{QCoreApplication::applicationFilePath()};
    LaunchAtStartupService launchAtStartup{autostart};
    SettingsService settings{preferences, launchAtStartup};
    BoardRepository boards{preferences};
    ClipboardRepository clipboard{preferences,
                                  secureStore,
                                  settings,
                                  boards,
                                  SystemClock::instance(),
                                  AppPaths::imageFolder()};
};

QCoro::Task<> startUp(Services& s) {
    SettingsService::install(&s.settings);
    LaunchAtStartupService::install(&s.launchAtStartup);
    BoardRepository::install(&s.boards);
    ClipboardRepository::install(&s.clipboard);

    co_await s.settings.load();
    try {
        co_await s.launchAtStartup.applySavedSetting(s.settings.settings().launchAtStartupEnabled);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Launch at login could not be applied:" << e.what();
    }
    co_await s.boards.initialize();
    co_await s.clipboard.initialize();
    qInfo().noquote() << QStringLiteral("Quillet is running: %1 entries, %2 boards")
                             .arg(s.clipboard.items().size())
                             .arg(s.boards.boards().size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillet"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLET_VERSION));
    Services services;
    QTimer::singleShot(0, &app, [&services] { startUp(services); });
    return QCoreApplication::exec();
}
