#pragma once

#include "models/AppHotkey.h"
#include "models/IgnoredApps.h"
#include "models/PasteKeyRules.h"
#include "models/SyncBackendConfig.h"
#include "models/SyncBackendType.h"

#include <QString>

#include <array>
#include <optional>

namespace quillet {

struct AppSettingsChanges;

// Every user setting. A value type: the settings service hands out copies and replaces the whole
// record through copyWith.
struct AppSettings {
    qint64 retentionDays = 30;
    bool multiDeviceSyncEnabled = false;
    SyncBackendType syncBackendType = SyncBackendType::None;
    QString supabaseUrl;
    QString supabaseAnonKey;
    QString syncEmail;
    AppHotkey overlayHotkey = AppHotkey::defaultOverlay();
    AppHotkey closeOverlayHotkey = AppHotkey::escape();
    AppHotkey closeSearchHotkey = AppHotkey::escape();
    bool launchAtStartupEnabled = false;
    bool passphraseBiometricProtectionEnabled = false;
    QString passphraseHint;
    // Putting an entry back also pastes it into the window that was active before the strip.
    bool pasteIntoActiveWindow = false;
    QStringList pasteKeyRules = PasteKeyRules::defaults();
    // A text is always put back without its formatting.
    bool pastePlainText = false;
    // Applications whose copies are never kept (IgnoredApps), or, with keepOnlyListedApps, the
    // only ones whose copies are.
    QStringList ignoredApps = IgnoredApps::defaults();
    bool keepOnlyListedApps = false;
    // Text selected with the mouse (the primary selection) becomes an entry once the selection is
    // finished, as a copy does.
    bool capturePrimarySelection = false;
    // A finished selection is also put on the clipboard and a copy also becomes the selection.
    bool selectionFollowsClipboard = false;
    // A copy larger than this (in MB) is not kept: a text's plain form, an image's file.
    qint64 maxTextCopyMegabytes = kDefaultMaxTextMegabytes;
    qint64 maxImageCopyMegabytes = kDefaultMaxImageMegabytes;
    static constexpr qint64 kDefaultMaxTextMegabytes = 100;
    static constexpr qint64 kDefaultMaxImageMegabytes = 64;
    // The largest limit that may be set (a damaged preference is read as this), 4 GB.
    static constexpr qint64 kMaxCopyMegabytes = 4096;

    // The retention choices in slider order: a day, a week, a month, a year, forever (-1).
    static constexpr std::array<qint64, 5> retentionDayOptions = {1, 7, 30, 365, -1};
    static int retentionSliderIndex(qint64 days);
    // A longer retention (a damaged preference can hold any number) is read as this many days,
    // some 2,700 years, so that no cutoff wraps around; a negative one keeps everything.
    static constexpr qint64 kMaxRetentionDays = 1'000'000;

    AppSettings copyWith(const AppSettingsChanges& changes) const;

    SupabaseSyncConfig supabaseConfig() const { return {supabaseUrl, supabaseAnonKey}; }
    SyncBackendConfig backendConfig() const;
    bool isSupabaseConfigComplete() const { return supabaseConfig().isComplete(); }
    bool isSyncBackendConfigured() const;
    bool canUseSync() const { return multiDeviceSyncEnabled && isSyncBackendConfigured(); }

    bool operator==(const AppSettings& other) const = default;
};

// The arguments of AppSettings::copyWith; anything left empty keeps its value.
struct AppSettingsChanges {
    std::optional<qint64> retentionDays;
    std::optional<bool> multiDeviceSyncEnabled;
    std::optional<SyncBackendType> syncBackendType;
    std::optional<QString> supabaseUrl;
    std::optional<QString> supabaseAnonKey;
    std::optional<QString> syncEmail;
    std::optional<AppHotkey> overlayHotkey;
    std::optional<AppHotkey> closeOverlayHotkey;
    std::optional<AppHotkey> closeSearchHotkey;
    std::optional<bool> launchAtStartupEnabled;
    std::optional<bool> passphraseBiometricProtectionEnabled;
    std::optional<QString> passphraseHint;
    std::optional<bool> pasteIntoActiveWindow;
    std::optional<QStringList> pasteKeyRules;
    std::optional<bool> pastePlainText;
    std::optional<QStringList> ignoredApps;
    std::optional<bool> keepOnlyListedApps;
    std::optional<bool> capturePrimarySelection;
    std::optional<bool> selectionFollowsClipboard;
    std::optional<qint64> maxTextCopyMegabytes;
    std::optional<qint64> maxImageCopyMegabytes;
};

} // namespace quillet
