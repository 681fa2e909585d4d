/*
 * Tests SettingsService, with a FakePreferencesStore for storage and a LaunchAtStartupService over
 * a fake host channel. load() reads stored values into AppSettings and falls back to defaults for
 * values that are missing or of the wrong type. Each setter that changes something emits changed,
 * then writes a full snapshot of every key. A failed write still reaches the caller, but only
 * after listeners were told. Setting a value equal to the current one neither notifies nor writes,
 * except setSupabaseConfig, which always writes.
 */
#include "FakeLaunchAtStartupChannel.h"
#include "FakePreferencesStore.h"
#include "core/QuilletError.h"
#include "services/LaunchAtStartupService.h"
#include "services/SettingsService.h"

#include <QSignalSpy>
#include <QTest>

#include "WaitFor.h"

using namespace quillet;
using namespace quillet::testing;

namespace {

// Members are constructed in declaration order, so prefs and channel exist before launch and
// service take references to them.
struct Fixture {
    FakePreferencesStore prefs;
    FakeLaunchAtStartupChannel channel;
    LaunchAtStartupService launch{channel};
    SettingsService service{prefs, launch};
};

} // namespace

class TestSettingsService final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Loading an empty store emits changed exactly once and produces the default settings without
    // writing any defaults back.
    void freshStoreGivesDefaultsAndWritesNothing() {
        Fixture f;
        QSignalSpy notified(&f.service, &SettingsService::changed);
        testing::waitFor(f.service.load());
        QCOMPARE(notified.count(), 1);
        QCOMPARE(f.service.settings(), AppSettings{});
        QCOMPARE(f.service.settings().retentionDays, 30);
        QCOMPARE(f.service.settings().overlayHotkey.displayLabel(),
                 QStringLiteral("Super + Shift + T"));
        QVERIFY(f.prefs.writtenKeys.isEmpty());
    }

    // Each row stores one value under key, loads it, and reads one settings field as text. Wrong
    // types fall back to the default: the string "7" gives retention 30. The text "firebase" maps
    // to supabase, while an unknown name or a bool maps to none. A broken close-search hotkey
    // falls back to Esc.
    void storedValuesAndBadValues_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("retention") << "retention_days" << QVariant(qint64(365)) << "retention"
                                   << "365";
        QTest::newRow("retention wrong type")
            << "retention_days" << QVariant(QStringLiteral("7")) << "retention"
            << "30";
        QTest::newRow("firebase") << "sync_backend_type" << QVariant(QStringLiteral("firebase"))
                                  << "backend"
                                  << "supabase";
        QTest::newRow("custom") << "sync_backend_type" << QVariant(QStringLiteral("custom"))
                                << "backend"
                                << "custom";
        QTest::newRow("unknown backend")
            << "sync_backend_type" << QVariant(QStringLiteral("dropbox")) << "backend"
            << "none";
        QTest::newRow("backend wrong type") << "sync_backend_type" << QVariant(true) << "backend"
                                            << "none";
        QTest::newRow("empty hotkey") << "overlay_hotkey" << QVariant(QString()) << "overlay"
                                      << "Super + Shift + T";
        QTest::newRow("broken hotkey")
            << "close_search_hotkey" << QVariant(QStringLiteral("{")) << "closeSearch"
            << "Esc";
        QTest::newRow("hotkey wrong type") << "overlay_hotkey" << QVariant(qint64(3)) << "overlay"
                                           << "Super + Shift + T";
        QTest::newRow("sync flag") << "multi_device_sync_enabled" << QVariant(true) << "sync"
                                   << "true";
        QTest::newRow("sync flag wrong type")
            << "multi_device_sync_enabled" << QVariant(qint64(1)) << "sync"
            << "false";
        QTest::newRow("hint") << "passphrase_hint" << QVariant(QStringLiteral("blue")) << "hint"
                              << "blue";
    }
    void storedValuesAndBadValues() {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, field);
        Fixture f;
        // Picks the typed seed overload from the QVariant's type. Bools and 64-bit integers are
        // stored as such; every other value is stored as text.
        if (stored.typeId() == QMetaType::LongLong)
            f.prefs.seed(key, stored.toLongLong());
        else if (stored.typeId() == QMetaType::Bool)
            f.prefs.seed(key, stored.toBool());
        else
            f.prefs.seed(key, stored.toString());
        testing::waitFor(f.service.load());
        const AppSettings& s = f.service.settings();
        QString actual;
        if (field == QLatin1String("retention"))
            actual = QString::number(s.retentionDays);
        else if (field == QLatin1String("backend"))
            actual = syncBackendTypeName(s.syncBackendType);
        else if (field == QLatin1String("overlay"))
            actual = s.overlayHotkey.displayLabel();
        else if (field == QLatin1String("closeSearch"))
            actual = s.closeSearchHotkey.displayLabel();
        else if (field == QLatin1String("sync"))
            actual = s.multiDeviceSyncEnabled ? QStringLiteral("true") : QStringLiteral("false");
        else
            actual = s.passphraseHint;
        // Compares actual with the row's expected column.
        QTEST(actual, "expected");
    }

    // A single setter writes all 21 keys in a fixed order, not only the one it changed. The later
    // setters, followed by a reload, check that every field survives a round trip.
    void setterWritesEveryKeyInOrderAndReloads() {
        Fixture f;
        testing::waitFor(f.service.setRetentionDays(7));
        QCOMPARE(f.prefs.writtenKeys, QStringList({"retention_days",
                                                   "multi_device_sync_enabled",
                                                   "sync_backend_type",
                                                   "supabase_url",
                                                   "supabase_anon_key",
                                                   "sync_email",
                                                   "overlay_hotkey",
                                                   "close_overlay_hotkey",
                                                   "close_search_hotkey",
                                                   "launch_at_startup_enabled",
                                                   "passphrase_biometric_protection_enabled",
                                                   "passphrase_hint",
                                                   "paste_into_active_window",
                                                   "paste_key_rules",
                                                   "paste_plain_text",
                                                   "ignored_apps",
                                                   "keep_only_listed_apps",
                                                   "capture_primary_selection",
                                                   "selection_follows_clipboard",
                                                   "max_text_copy_megabytes",
                                                   "max_image_copy_megabytes"}));
        testing::waitFor(f.service.setCloseOverlayHotkey(
            AppHotkey(PhysicalKey::keyT(), {ModifierKey::Control})));
        testing::waitFor(f.service.setPasteIntoActiveWindow(true));
        testing::waitFor(f.service.setPasteKeyRules(
            {QStringLiteral("kitty"), QStringLiteral("urxvt = shift+insert")}));
        testing::waitFor(f.service.setIgnoredApps({QStringLiteral("Signal")}));
        testing::waitFor(f.service.setKeepOnlyListedApps(true));
        testing::waitFor(f.service.setPastePlainText(true));
        testing::waitFor(f.service.setCapturePrimarySelection(true));
        testing::waitFor(f.service.setSelectionFollowsClipboard(true));
        testing::waitFor(f.service.setCopySizeLimits(5, 7));
        Fixture reloaded;
        // The copy assigns into reloaded.prefs, which reloaded.service already references, so the
        // new service loads f's stored data.
        reloaded.prefs = f.prefs;
        testing::waitFor(reloaded.service.load());
        QCOMPARE(reloaded.service.settings(), f.service.settings());
    }

    // The three values match the defaults, so no setter here changes anything.
    void unchangedValuesNeitherNotifyNorWrite() {
        Fixture f;
        QSignalSpy notified(&f.service, &SettingsService::changed);
        testing::waitFor(f.service.setRetentionDays(30));
        testing::waitFor(f.service.setOverlayHotkey(AppHotkey::defaultOverlay()));
        testing::waitFor(f.service.setPassphraseHint(QString()));
        QCOMPARE(notified.count(), 0);
        QVERIFY(f.prefs.writtenKeys.isEmpty());
        // Even with unchanged values, this setter notifies once and writes the whole snapshot of
        // 21 keys.
        testing::waitFor(f.service.setSupabaseConfig(QString(), QString())); // always writes
        QCOMPARE(notified.count(), 1);
        QCOMPARE(f.prefs.writtenKeys.size(), 21);
    }

    // sawWrite starts true, so the check passes only if the slot actually ran and found no key
    // written yet.
    void listenersRunBeforeTheWrite() {
        Fixture f;
        bool sawWrite = true;
        connect(&f.service, &SettingsService::changed, &f.service,
                [&] { sawWrite = !f.prefs.writtenKeys.isEmpty(); });
        testing::waitFor(f.service.setSyncEmail(QStringLiteral("me@example.com")));
        QVERIFY(!sawWrite);
    }

    // Enabling sync while the backend is none selects Supabase, and disabling it returns to None.
    // A backend chosen explicitly, here Custom, is kept when sync is enabled again.
    void multiDeviceSyncChoosesBackend() {
        Fixture f;
        testing::waitFor(f.service.setMultiDeviceSyncEnabled(true));
        QCOMPARE(f.service.settings().syncBackendType, SyncBackendType::Supabase);
        testing::waitFor(f.service.setMultiDeviceSyncEnabled(false));
        QCOMPARE(f.service.settings().syncBackendType, SyncBackendType::None);
        testing::waitFor(f.service.setSyncBackendType(SyncBackendType::Custom));
        testing::waitFor(f.service.setMultiDeviceSyncEnabled(true));
        QCOMPARE(f.service.settings().syncBackendType, SyncBackendType::Custom);
    }

    // When writes fail, the exception reaches the caller. The in-memory value has already changed
    // and the signal has already fired.
    void writeFailureReachesCallerAfterNotifying() {
        Fixture f;
        f.prefs.failWrites = true;
        QSignalSpy notified(&f.service, &SettingsService::changed);
        QVERIFY_THROWS_EXCEPTION(
            QuilletError, testing::waitFor(f.service.setPassphraseHint(QStringLiteral("h"))));
        QCOMPARE(notified.count(), 1);
        QCOMPARE(f.service.settings().passphraseHint, QStringLiteral("h"));
    }

    // Enabling sends true to the host channel and records it in the settings.
    void launchAtStartupFollowsTheHost() {
        Fixture f;
        testing::waitFor(f.service.setLaunchAtStartupEnabled(true));
        QCOMPARE(f.channel.enabled, std::optional<bool>(true));
        QVERIFY(f.service.settings().launchAtStartupEnabled);

        // When the host refuses, the setting keeps its old value and no signal fires, unlike a
        // failed preferences write.
        f.channel.failSet = true;
        QSignalSpy notified(&f.service, &SettingsService::changed);
        QVERIFY_THROWS_EXCEPTION(QuilletError,
                                 testing::waitFor(f.service.setLaunchAtStartupEnabled(false)));
        QVERIFY(f.service.settings().launchAtStartupEnabled);
        QCOMPARE(notified.count(), 0);
    }

    // Whitespace alone counts as an empty URL, any non-blank text counts as filled even if it is
    // no URL, and an empty key makes the config incomplete.
    void configCompleteness_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("complete");
        QTest::newRow("spaces url") << "   "
                                    << "k" << false;
        QTest::newRow("not a url but filled") << "x"
                                              << "k" << true;
        QTest::newRow("empty key") << "https://a.supabase.co"
                                   << "" << false;
    }
    void configCompleteness() {
        QFETCH(QString, url);
        QFETCH(QString, key);
        const SupabaseSyncConfig config{url, key};
        QTEST(config.isComplete(), "complete");
        AppSettings s;
        s.supabaseUrl = url;
        s.supabaseAnonKey = key;
        // Filled values are not enough while the backend type is none. Use of sync needs a
        // Supabase backend, sync enabled and a complete config.
        QVERIFY(!s.isSyncBackendConfigured()); // backend is none
        s.syncBackendType = SyncBackendType::Supabase;
        s.multiDeviceSyncEnabled = true;
        QTEST(s.canUseSync(), "complete");
    }

    // Worked mappings from retention days to slider position: -1 gives 4, 365 gives 3, 14 gives 2
    // and 1 gives 0.
    void retentionSliderIndex() {
        QCOMPARE(AppSettings::retentionSliderIndex(-1), 4);
        QCOMPARE(AppSettings::retentionSliderIndex(365), 3);
        QCOMPARE(AppSettings::retentionSliderIndex(1), 0);
        QCOMPARE(AppSettings::retentionSliderIndex(14), 2);
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestSettingsService)
#include "tst_settingsservice.moc"
