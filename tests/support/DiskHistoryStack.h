#pragma once

#include "FakeLaunchAtStartupChannel.h"
#include "FakeSecureStore.h"
#include "WaitFor.h"
#include "core/SystemClock.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"
#include "services/IniPreferencesStore.h"
#include "services/LaunchAtStartupService.h"
#include "services/SettingsService.h"
#include "services/SqliteHistoryStore.h"

namespace quillet::testing {

// The history services over a real settings file and history database on disk
// ("<dir>/quillet.conf", "<dir>/history.sqlite3", images in "<dir>/images"), built as start-up
// builds them, an earlier version's preferences folder ("<dir>/prefs") moved into the settings
// file first; only the keyring and the host are fakes.
struct DiskHistoryStack {
    explicit DiskHistoryStack(const QString& dir)
        : history(dir + QStringLiteral("/history.sqlite3"))
        , prefs(dir + QStringLiteral("/quillet.conf"), dir + QStringLiteral("/prefs"))
        , launch(channel)
        , settings(prefs, launch)
        , boards(prefs)
        , repo(history, prefs, secure, settings, boards, SystemClock::instance(),
               dir + QStringLiteral("/images")) {
        secure.values[QStringLiteral("device_id")] =
            QStringLiteral("5b0f3a3e-8d1c-4a5e-9a57-0c6f8a1d2b3c");
    }
    // Start-up's steps for these services: settings, boards, history.
    void start() {
        quillet::testing::waitFor(settings.load());
        quillet::testing::waitFor(boards.initialize());
        history.open();
        quillet::testing::waitFor(repo.initialize());
    }

    SqliteHistoryStore history;
    IniPreferencesStore prefs;
    FakeSecureStore secure;
    FakeLaunchAtStartupChannel channel;
    LaunchAtStartupService launch;
    SettingsService settings;
    BoardRepository boards;
    ClipboardRepository repo;
};

} // namespace quillet::testing
