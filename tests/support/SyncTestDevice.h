#pragma once

#include "FakeHistoryStore.h"
#include "FakeLaunchAtStartupChannel.h"
#include "FakePreferencesStore.h"
#include "FakeSecureStore.h"
#include "LocalbaseStack.h"
#include "WaitFor.h"

#include "core/SystemClock.h"
#include "core/Uuid.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"
#include "services/LaunchAtStartupService.h"
#include "services/SettingsService.h"
#include "sync/SyncEngine.h"

#include <QTemporaryDir>

namespace quillet::testing {

// One installation: its own preferences, keyring, history, image folder and engine, all on the
// real clock. The hosted client is process-wide, so every device here shares one login.
struct SyncTestDevice {
    QTemporaryDir dir;
    FakeHistoryStore history;
    FakePreferencesStore prefs;
    FakeSecureStore secure;
    FakeLaunchAtStartupChannel channel;
    LaunchAtStartupService launch{channel};
    SettingsService settings{prefs, launch};
    BoardRepository boards{prefs};
    ClipboardRepository repo{history,
                             prefs,
                             secure,
                             settings,
                             boards,
                             SystemClock::instance(),
                             dir.path() + QStringLiteral("/images")};
    SyncEngine engine{settings, repo, boards, secure, SystemClock::instance()};

    // Loaded; sync configured for the stack up to `level`: 0 off, 1 on without a backend,
    // 2 backend configured, 3 with a passphrase.
    void start(const LocalbaseStack& stack, int level, const QString& passphrase) {
        prefs.seed(QStringLiteral("retention_days"), qint64(-1));
        testing::waitFor(settings.load());
        testing::waitFor(boards.initialize());
        testing::waitFor(repo.initialize());
        if (level >= 1)
            testing::waitFor(settings.setMultiDeviceSyncEnabled(true));
        if (level >= 2) {
            testing::waitFor(settings.setSyncBackendType(SyncBackendType::Supabase));
            testing::waitFor(
                settings.setSupabaseConfig(stack.url(), QString::fromUtf8(stack.anonKey())));
        }
        if (level >= 3)
            secure.values[QStringLiteral("sync_encryption_passphrase")] = passphrase;
        testing::waitFor(engine.initialize());
    }

    ClipboardItem capture(ClipboardItemFields fields) {
        fields.id = randomUuid();
        fields.createdAt = SystemClock::instance().now();
        fields.sourceApp = QStringLiteral("Terminal");
        const ClipboardItem item(std::move(fields));
        testing::waitFor(repo.addFromLocalClipboard(item));
        return *repo.itemById(item.id());
    }
    std::optional<ClipboardItem> find(const QString& id) const { return repo.itemById(id); }
};

} // namespace quillet::testing
