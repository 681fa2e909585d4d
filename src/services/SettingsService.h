#pragma once

#include "core/InstalledInstance.h"
#include "models/AppSettings.h"

#include <QCoro/QCoroTask>
#include <QObject>

namespace quillet {

class LaunchAtStartupService;
struct SyncQrPayload;
class PreferencesStore;

// Holds the current settings, loads them at start-up, replaces them through one setter per
// setting, tells listeners synchronously and writes the whole record back.
class SettingsService final : public QObject, public InstalledInstance<SettingsService> {
    Q_OBJECT
public:
    SettingsService(PreferencesStore& preferences, LaunchAtStartupService& launchAtStartup,
                    QObject* parent = nullptr);

    const AppSettings& settings() const { return m_settings; }

    // Setters change the record before they return; their task completes once it is written.
    // Reads every setting; a missing, unreadable or wrongly typed value gives its default.
    QCoro::Task<> load();

    QCoro::Task<> setRetentionDays(qint64 days);
    QCoro::Task<> setMultiDeviceSyncEnabled(bool enabled);
    QCoro::Task<> setSyncBackendType(SyncBackendType type);
    QCoro::Task<> setSupabaseConfig(QString url, QString anonKey);
    QCoro::Task<> setSyncEmail(QString email);
    QCoro::Task<> setOverlayHotkey(AppHotkey hotkey);
    QCoro::Task<> setCloseOverlayHotkey(AppHotkey hotkey);
    QCoro::Task<> setCloseSearchHotkey(AppHotkey hotkey);
    QCoro::Task<> setLaunchAtStartupEnabled(bool enabled);
    QCoro::Task<> setPassphraseBiometricProtectionEnabled(bool enabled);
    QCoro::Task<> setPassphraseHint(QString hint);
    QCoro::Task<> setPasteIntoActiveWindow(bool enabled);
    QCoro::Task<> setPastePlainText(bool enabled);
    QCoro::Task<> setPasteKeyRules(QStringList rules);
    QCoro::Task<> setCapturePrimarySelection(bool enabled);
    QCoro::Task<> setSelectionFollowsClipboard(bool enabled);
    // Each limit is kept between 1 MB and AppSettings::kMaxCopyMegabytes.
    QCoro::Task<> setCopySizeLimits(qint64 textMegabytes, qint64 imageMegabytes);
    QCoro::Task<> setIgnoredApps(QStringList apps);
    QCoro::Task<> setKeepOnlyListedApps(bool only);
    // Adopts a scanned pairing code in one update: sync on, its backend, URL and key trimmed.
    // An invalid payload is an Argument error ("Invalid sync QR payload") and changes nothing.
    QCoro::Task<> applySyncQrPayload(SyncQrPayload payload);

Q_SIGNALS:
    void changed();

private:
    // Replaces the record and notifies at once; the task completes when it is written.
    QCoro::Task<> update(const AppSettingsChanges& changes);
    QCoro::Task<> persist(AppSettings snapshot);

    PreferencesStore& m_preferences;
    LaunchAtStartupService& m_launchAtStartup;
    AppSettings m_settings;
};

} // namespace quillet
