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
    SyncTestDevice() = default;
    // A device whose history (and, when given, preferences: its boards) live in `shared` (a
    // restarted installation reads what an earlier one wrote there).
    explicit SyncTestDevice(HistoryStore& shared, FakePreferencesStore* sharedPrefs = nullptr)
        : external(&shared)
        , externalPrefs(sharedPrefs) {}

    QTemporaryDir dir;
    FakeHistoryStore history;
    HistoryStore* external = nullptr;
    FakePreferencesStore* externalPrefs = nullptr;
    FakePreferencesStore ownPrefs;
    FakePreferencesStore& prefs = externalPrefs ? *externalPrefs : ownPrefs;
    FakeSecureStore secure;
    FakeLaunchAtStartupChannel channel;
    LaunchAtStartupService launch{channel};
    SettingsService settings{prefs, launch};
    BoardRepository boards{prefs};
    ClipboardRepository repo{external ? *external : history,
                             prefs,
                             secure,
                             settings,
                             boards,
                             SystemClock::instance(),
                             dir.path() + QStringLiteral("/images")};
    SyncEngine engine{settings, repo, boards, secure, SystemClock::instance()};

    // Loaded; sync configured for the stack up to `level`: 0 off, 1 on without a backend,
    // 2 backend configured, 3 with a passphrase. `url` replaces the stack's (a proxy's).
    void start(const LocalbaseStack& stack, int level, const QString& passphrase,
               const QString& url = {}) {
        prefs.seed(QStringLiteral("retention_days"), qint64(-1));
        testing::waitFor(settings.load());
        testing::waitFor(boards.initialize());
        testing::waitFor(repo.initialize());
        if (level >= 1)
            testing::waitFor(settings.setMultiDeviceSyncEnabled(true));
        if (level >= 2) {
            testing::waitFor(settings.setSyncBackendType(SyncBackendType::Supabase));
            // The key a project created today hands out; a stack that names none, the legacy one.
            const QByteArray key =
                stack.publishableKey().isEmpty() ? stack.anonKey() : stack.publishableKey();
            testing::waitFor(settings.setSupabaseConfig(url.isEmpty() ? stack.url() : url,
                                                        QString::fromUtf8(key)));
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
