// Prepares one installation for the two-device test as the settings screen would: sync on, the
// local stack's URL and anon key, the passphrase in the keyring, signed in (the login session
// kept in the keyring); optionally a stored history of N entries captured on this device.
//   sync_device URL ANON_KEY EMAIL PASSWORD PASSPHRASE [ENTRIES]
// With QUILLET_EARLIER_RECORD=TEXT in the environment it plays a device of an earlier version
// instead: it stores one record of TEXT under the passphrase-only key, as such devices wrote
// them before accounts had a workspace record.
#include "EarlierDeviceRecord.h"
#include "WaitFor.h"

#include "core/AppPaths.h"
#include "core/SystemClock.h"
#include "nativehost/XdgAutostartChannel.h"
#include "services/BoardRepository.h"
#include "services/ClipboardRepository.h"
#include "services/IniPreferencesStore.h"
#include "services/KeychainSecureStore.h"
#include "services/LaunchAtStartupService.h"
#include "services/SettingsService.h"
#include "services/SqliteHistoryStore.h"
#include "services/StoredStringList.h"
#include "sync/crypto/CryptoService.h"
#include "sync/crypto/PassphraseStorage.h"
#include "sync/supabase/SupabaseAuthProvider.h"
#include "sync/supabase/SupabaseClient.h"
#include "sync/supabase/SupabaseInitializer.h"
#include "sync/supabase/SupabaseSyncBackend.h"

#include <QCoreApplication>
#include <QTest>
#include <QTextStream>

using namespace quillet;

namespace {

// One record as a device of an earlier version stored it: the passphrase-only key, no workspace.
void storeEarlierRecord(const QString& userId, const QString& passphrase, const QString& text) {
    const SyncRecord record =
        testing::earlierDeviceRecord(QStringLiteral("a device of an earlier version"), text,
                                     CryptoService().deriveWorkspaceKey(passphrase));
    SupabaseSyncBackend backend;
    testing::waitFor(backend.upsertClip(userId, record));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 6) {
        QTextStream(stderr) << "usage: sync_device URL ANON_KEY EMAIL PASSWORD PASSPHRASE [N]\n";
        return 2;
    }
    const QString url = QString::fromLocal8Bit(argv[1]);
    const QString anonKey = QString::fromLocal8Bit(argv[2]);
    const QString email = QString::fromLocal8Bit(argv[3]);
    const QString password = QString::fromLocal8Bit(argv[4]);
    const QString passphrase = QString::fromLocal8Bit(argv[5]);
    const int entries = argc > 6 ? QByteArray(argv[6]).toInt() : 0;
    try {
        IniPreferencesStore prefs(AppPaths::settingsFile(), AppPaths::legacyPreferencesDir());
        KeychainSecureStore secure;
        XdgAutostartChannel autostart(QCoreApplication::applicationFilePath());
        LaunchAtStartupService launch(autostart);
        SettingsService settings(prefs, launch);
        testing::waitFor(settings.load());
        testing::waitFor(settings.setMultiDeviceSyncEnabled(true));
        testing::waitFor(settings.setSyncBackendType(SyncBackendType::Supabase));
        testing::waitFor(settings.setSupabaseConfig(url, anonKey));
        testing::waitFor(PassphraseStorage(secure).savePassphrase(passphrase));

        SupabaseInitializer::setEnvironment({&secure, &SystemClock::instance(), {}});
        testing::waitFor(SupabaseInitializer::initialize({url, anonKey}));
        SupabaseAuthProvider auth;
        testing::waitFor(auth.signIn({email, password}));
        if (const QString earlier = qEnvironmentVariable("QUILLET_EARLIER_RECORD");
            !earlier.isEmpty()) {
            storeEarlierRecord(auth.currentUser().value().id, passphrase, earlier);
            SupabaseInitializer::reset();
            return 0;
        }
        testing::waitFor(settings.setSyncEmail(email));
        // The session is written to the keyring behind the sign-in; wait until it is there.
        const QString sessionKey = SupabaseClient::sessionStoreKey(QUrl(url.trimmed()));
        bool kept = false;
        for (int i = 0; i < 100 && !kept; ++i) {
            kept = testing::waitFor(secure.read(sessionKey)).has_value();
            if (!kept)
                QTest::qWait(100);
        }
        if (!kept)
            throw QuilletError(QuilletError::Kind::Storage, QStringLiteral("session not kept"));

        if (entries > 0) {
            BoardRepository boards(prefs);
            SqliteHistoryStore history(AppPaths::historyDatabase());
            history.open();
            ClipboardRepository repo(history, prefs, secure, settings, boards,
                                     SystemClock::instance(), AppPaths::imageFolder());
            testing::waitFor(repo.initialize());
            testing::waitFor(repo.deviceIdReady()); // the entries are this device's own
            const DateTime now = SystemClock::instance().now();
            StoredStringList list;
            for (int i = 0; i < entries; ++i) {
                ClipboardItemFields f;
                f.id = QStringLiteral("%1-0000-4000-8000-%2")
                           .arg(i, 8, 16, QLatin1Char('0'))
                           .arg(i, 12, 10, QLatin1Char('0'));
                f.createdAt = now.addMicroseconds(-1'000'000LL * i);
                f.sourceApp = QStringLiteral("Terminal");
                f.text = QStringLiteral("seeded entry %1").arg(i);
                f.index = i + 1;
                f.originDeviceId = repo.deviceId();
                list.append(ClipboardItem(std::move(f)).toJsonText());
            }
            testing::waitFor(prefs.setValue(QStringLiteral("clipboard_items_v1"), std::move(list)));
        }
    } catch (const std::exception& e) {
        QTextStream(stderr) << "sync_device: " << e.what() << '\n';
        return 1;
    }
    SupabaseInitializer::reset();
    return 0;
}
