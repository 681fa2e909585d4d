#pragma once

#include "FakeClock.h"
#include "FakeHistoryStore.h"
#include "FakeLaunchAtStartupChannel.h"
#include "FakePreferencesStore.h"
#include "FakeSecureStore.h"
#include "services/BoardRepository.h"
#include "services/CaptureControl.h"
#include "services/ClipboardRepository.h"
#include "services/LaunchAtStartupService.h"
#include "services/SettingsService.h"

#include <QStringList>
#include <QTemporaryDir>

namespace quillet::testing {

// The history services over in-memory fakes, a fixed clock and an image folder of their own.
// Nothing is loaded until the test says so.
struct FakeHistoryStack {
    explicit FakeHistoryStack(DateTime now)
        : clock(now) {}

    // The ids of the history as it stands, newest first.
    QStringList ids() const {
        QStringList out;
        for (const auto& item : repo.items())
            out << item.id();
        return out;
    }

    QTemporaryDir dir;
    FakeHistoryStore history;
    FakePreferencesStore prefs;
    FakeSecureStore secure;
    FakeClock clock;
    FakeLaunchAtStartupChannel channel;
    LaunchAtStartupService launch{channel};
    SettingsService settings{prefs, launch};
    BoardRepository boards{prefs, randomUuid, clock};
    ClipboardRepository repo{
        history, prefs, secure, settings, boards, clock, dir.path() + QStringLiteral("/images")};
    CaptureControl capture{prefs, settings, clock};
};

} // namespace quillet::testing
