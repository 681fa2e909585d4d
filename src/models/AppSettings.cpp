/*
 * Implements the parts of the settings value type that are not inline: the mapping from retention
 * days to a slider index, field-by-field replacement from an AppSettingsChanges, and which sync
 * backend configuration applies.
 */
#include "models/AppSettings.h"

namespace quillet {
namespace {

// An empty optional leaves the field as it is, so a change can only set values and never clear a
// field to "none".
template <typename T> void take(T& field, const std::optional<T>& change) {
    if (change)
        field = *change;
}

} // namespace

// This looks for an exact match among retentionDayOptions. Any other number, such as 14, lands on
// index 2, which is the 30-day choice.
int AppSettings::retentionSliderIndex(qint64 days) {
    for (size_t i = 0; i < retentionDayOptions.size(); ++i) {
        if (retentionDayOptions[i] == days)
            return static_cast<int>(i);
    }
    return 2;
}

AppSettings AppSettings::copyWith(const AppSettingsChanges& c) const {
    // The copy is taken first so that every field the changes leave empty keeps this record's
    // value.
    AppSettings s = *this;
    take(s.retentionDays, c.retentionDays);
    take(s.multiDeviceSyncEnabled, c.multiDeviceSyncEnabled);
    take(s.syncBackendType, c.syncBackendType);
    take(s.supabaseUrl, c.supabaseUrl);
    take(s.supabaseAnonKey, c.supabaseAnonKey);
    take(s.syncEmail, c.syncEmail);
    take(s.overlayHotkey, c.overlayHotkey);
    take(s.closeOverlayHotkey, c.closeOverlayHotkey);
    take(s.closeSearchHotkey, c.closeSearchHotkey);
    take(s.launchAtStartupEnabled, c.launchAtStartupEnabled);
    take(s.passphraseBiometricProtectionEnabled, c.passphraseBiometricProtectionEnabled);
    take(s.passphraseHint, c.passphraseHint);
    take(s.pasteIntoActiveWindow, c.pasteIntoActiveWindow);
    take(s.pasteKeyRules, c.pasteKeyRules);
    take(s.pastePlainText, c.pastePlainText);
    take(s.ignoredApps, c.ignoredApps);
    take(s.keepOnlyListedApps, c.keepOnlyListedApps);
    take(s.capturePrimarySelection, c.capturePrimarySelection);
    take(s.selectionFollowsClipboard, c.selectionFollowsClipboard);
    take(s.maxTextCopyMegabytes, c.maxTextCopyMegabytes);
    take(s.maxImageCopyMegabytes, c.maxImageCopyMegabytes);
    return s;
}

SyncBackendConfig AppSettings::backendConfig() const {
    // Only the Supabase backend carries a configuration drawn from these settings. Every other
    // type, None included, yields an empty CustomSyncConfig.
    if (syncBackendType == SyncBackendType::Supabase)
        return supabaseConfig();
    return CustomSyncConfig{};
}

bool AppSettings::isSyncBackendConfigured() const {
    // Sync counts as configured only for Supabase with a complete URL and key. canUseSync further
    // needs multi-device sync switched on.
    return syncBackendType == SyncBackendType::Supabase && isSupabaseConfigComplete();
}

} // namespace quillet
