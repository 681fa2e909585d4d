/*
 * Keeps the program's settings as one AppSettings value in memory, loaded from a PreferencesStore
 * and written back to it. load reads each key and falls back to a default for any missing or
 * unreadable value, then replaces the whole value at once and emits changed. A setter that changes
 * something goes through update, which applies the change and emits changed at once, then returns
 * the task that writes every setting from a copy of the new value. A setter given the current
 * value returns an already finished task, emits nothing and writes nothing.
 */
#include "services/SettingsService.h"

#include "core/QuilletError.h"
#include "models/SupabaseApiKey.h"
#include "models/SyncQrPayload.h"
#include "services/LaunchAtStartupService.h"
#include "services/PreferencesStore.h"

#include <QDebug>

#include <algorithm>

namespace quillet {
namespace {

namespace key {
// These are the stored key names, and renaming one makes load miss the stored value and use its
// default.
const QString retentionDays = QStringLiteral("retention_days");
const QString multiDeviceSync = QStringLiteral("multi_device_sync_enabled");
const QString backendType = QStringLiteral("sync_backend_type");
const QString supabaseUrl = QStringLiteral("supabase_url");
const QString supabaseAnonKey = QStringLiteral("supabase_anon_key");
const QString syncEmail = QStringLiteral("sync_email");
const QString overlayHotkey = QStringLiteral("overlay_hotkey");
const QString closeOverlayHotkey = QStringLiteral("close_overlay_hotkey");
const QString closeSearchHotkey = QStringLiteral("close_search_hotkey");
const QString launchAtStartup = QStringLiteral("launch_at_startup_enabled");
const QString biometric = QStringLiteral("passphrase_biometric_protection_enabled");
const QString passphraseHint = QStringLiteral("passphrase_hint");
const QString pasteIntoActiveWindow = QStringLiteral("paste_into_active_window");
const QString pastePlainText = QStringLiteral("paste_plain_text");
const QString pasteKeyRules = QStringLiteral("paste_key_rules");
const QString ignoredApps = QStringLiteral("ignored_apps");
const QString keepOnlyListedApps = QStringLiteral("keep_only_listed_apps");
const QString capturePrimarySelection = QStringLiteral("capture_primary_selection");
const QString selectionFollowsClipboard = QStringLiteral("selection_follows_clipboard");
const QString maxTextCopy = QStringLiteral("max_text_copy_megabytes");
const QString maxImageCopy = QStringLiteral("max_image_copy_megabytes");
} // namespace key

void logUnreadable(const QString& name, const QuilletError& error) {
    qWarning().noquote() << QStringLiteral(
                                "Setting \"%1\" could not be read (%2); using its default")
                                .arg(name, error.message());
}

// Reads one setting; anything wrong with the stored value gives the default, logged once.
template <typename Read, typename T> T readOr(const QString& name, Read read, T fallback) {
    // A value that is simply not stored gives the fallback without logging. Only a thrown
    // QuilletError, such as one from a value of another type, is logged.
    try {
        if (auto value = read())
            return *value;
    } catch (const QuilletError& e) {
        logUnreadable(name, e);
    }
    return fallback;
}

SyncBackendType backendFromStored(const QString& stored) {
    // Installations from before the hosted backend was renamed stored "firebase".
    if (stored == QLatin1String("firebase"))
        return SyncBackendType::Supabase;
    // Any other unknown name gives None, and so does the empty string read when nothing is stored.
    return syncBackendTypeFromName(stored).value_or(SyncBackendType::None);
}

// An already finished task, for setters that have nothing to do but must still return a Task.
QCoro::Task<> completed() {
    co_return;
}

} // namespace

SettingsService::SettingsService(PreferencesStore& preferences,
                                 LaunchAtStartupService& launchAtStartup, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_launchAtStartup(launchAtStartup) {
}

QCoro::Task<> SettingsService::load() {
    const auto& p = m_preferences;
    const auto string = [&p](const QString& name) {
        return readOr(
            name, [&] { return p.stringValue(name); }, QString());
    };
    const auto boolean = [&p](const QString& name) {
        return readOr(
            name, [&] { return p.boolValue(name); }, false);
    };
    const auto hotkey = [&p](const QString& name, const AppHotkey& fallback) {
        try {
            // A QuilletError from the read or from parsing leaves the given default. An absent
            // value is handed to fromJsonString together with that default.
            return AppHotkey::fromJsonString(p.stringValue(name), fallback);
        } catch (const QuilletError& e) {
            logUnreadable(name, e);
            return fallback;
        }
    };

    AppSettings s;
    // Thirty days when nothing is stored or the stored value is not an integer.
    s.retentionDays = readOr(
        key::retentionDays, [&] { return p.intValue(key::retentionDays); }, qint64(30));
    s.multiDeviceSyncEnabled = boolean(key::multiDeviceSync);
    // A backend type stored as a non-string reads as empty, so it becomes None.
    s.syncBackendType = backendFromStored(string(key::backendType));
    s.supabaseUrl = string(key::supabaseUrl);
    s.supabaseAnonKey = string(key::supabaseAnonKey);
    s.syncEmail = string(key::syncEmail);
    // A missing or unreadable overlay shortcut falls back to defaultOverlay, and the two closing
    // shortcuts fall back to Escape.
    s.overlayHotkey = hotkey(key::overlayHotkey, AppHotkey::defaultOverlay());
    s.closeOverlayHotkey = hotkey(key::closeOverlayHotkey, AppHotkey::escape());
    s.closeSearchHotkey = hotkey(key::closeSearchHotkey, AppHotkey::escape());
    s.launchAtStartupEnabled = boolean(key::launchAtStartup);
    s.passphraseBiometricProtectionEnabled = boolean(key::biometric);
    s.passphraseHint = string(key::passphraseHint);
    s.pasteIntoActiveWindow = boolean(key::pasteIntoActiveWindow);
    s.pastePlainText = boolean(key::pastePlainText);
    const auto stringList = [&p](const QString& name, const QStringList& fallback) {
        return readOr(
            name,
            [&] {
                const auto stored = p.stringListValue(name);
                // An absent list gives the defaults passed in, so a stored empty list stays empty
                // and differs from no list at all.
                return stored ? std::optional<QStringList>(stored->toStringList()) : std::nullopt;
            },
            fallback);
    };
    s.pasteKeyRules = stringList(key::pasteKeyRules, PasteKeyRules::defaults());
    s.ignoredApps = stringList(key::ignoredApps, IgnoredApps::defaults());
    s.keepOnlyListedApps = boolean(key::keepOnlyListedApps);
    s.capturePrimarySelection = boolean(key::capturePrimarySelection);
    s.selectionFollowsClipboard = boolean(key::selectionFollowsClipboard);
    const auto megabytes = [&p](const QString& name, qint64 fallback) {
        const qint64 value = readOr(
            name, [&] { return p.intValue(name); }, fallback);
        // A value below 1 falls back to the default instead of being clamped: a stored 0 or -5
        // gives the default, while a value above kMaxCopyMegabytes is cut down to it.
        return value < 1 ? fallback : std::min(value, AppSettings::kMaxCopyMegabytes);
    };
    s.maxTextCopyMegabytes = megabytes(key::maxTextCopy, AppSettings::kDefaultMaxTextMegabytes);
    s.maxImageCopyMegabytes = megabytes(key::maxImageCopy, AppSettings::kDefaultMaxImageMegabytes);
    // A single assignment, so no reader sees a half-loaded set, and changed follows it.
    m_settings = std::move(s);
    Q_EMIT changed();
    co_return;
}

QCoro::Task<> SettingsService::update(const AppSettingsChanges& changes) {
    // Memory and listeners change before any write. If the write fails the caller sees it through
    // the returned task, but m_settings keeps the change.
    m_settings = m_settings.copyWith(changes);
    Q_EMIT changed();
    // persist takes its own copy, so a later update cannot alter what this write stores.
    return persist(m_settings);
}

QCoro::Task<> SettingsService::persist(AppSettings s) {
    // Every setting is written, not only the changed ones. Keys and value forms must match what
    // load reads, including the backend type's name and the hotkeys' JSON text.
    const std::pair<const QString&, PreferencesStore::Value> values[] = {
        {key::retentionDays, s.retentionDays},
        {key::multiDeviceSync, s.multiDeviceSyncEnabled},
        {key::backendType, syncBackendTypeName(s.syncBackendType)},
        {key::supabaseUrl, s.supabaseUrl},
        {key::supabaseAnonKey, s.supabaseAnonKey},
        {key::syncEmail, s.syncEmail},
        {key::overlayHotkey, s.overlayHotkey.toJsonString()},
        {key::closeOverlayHotkey, s.closeOverlayHotkey.toJsonString()},
        {key::closeSearchHotkey, s.closeSearchHotkey.toJsonString()},
        {key::launchAtStartup, s.launchAtStartupEnabled},
        {key::biometric, s.passphraseBiometricProtectionEnabled},
        {key::passphraseHint, s.passphraseHint},
        {key::pasteIntoActiveWindow, s.pasteIntoActiveWindow},
        {key::pasteKeyRules, StoredStringList::fromStrings(s.pasteKeyRules)},
        {key::pastePlainText, s.pastePlainText},
        {key::ignoredApps, StoredStringList::fromStrings(s.ignoredApps)},
        {key::keepOnlyListedApps, s.keepOnlyListedApps},
        {key::capturePrimarySelection, s.capturePrimarySelection},
        {key::selectionFollowsClipboard, s.selectionFollowsClipboard},
        {key::maxTextCopy, s.maxTextCopyMegabytes},
        {key::maxImageCopy, s.maxImageCopyMegabytes},
    };
    // One after the other, each finishing before the next begins.
    for (const auto& [name, value] : values) {
        // A write that throws ends the loop, and the keys after it keep their earlier stored
        // values.
        auto write = m_preferences.setValue(name, value);
        co_await write;
    }
}

QCoro::Task<> SettingsService::setRetentionDays(qint64 days) {
    if (days == m_settings.retentionDays)
        return completed();
    return update({.retentionDays = days});
}

QCoro::Task<> SettingsService::setMultiDeviceSyncEnabled(bool enabled) {
    if (enabled == m_settings.multiDeviceSyncEnabled)
        return completed();
    AppSettingsChanges changes{.multiDeviceSyncEnabled = enabled};
    // Turning sync off always clears the backend. Turning it on picks Supabase only when no
    // backend is set, so a backend chosen before is kept.
    if (!enabled)
        changes.syncBackendType = SyncBackendType::None;
    else if (m_settings.syncBackendType == SyncBackendType::None)
        changes.syncBackendType = SyncBackendType::Supabase;
    return update(changes);
}

QCoro::Task<> SettingsService::setSyncBackendType(SyncBackendType type) {
    if (type == m_settings.syncBackendType)
        return completed();
    return update({.syncBackendType = type});
}

QCoro::Task<> SettingsService::setSupabaseConfig(QString url, QString anonKey) {
    // A secret key never reaches the preferences.
    if (const auto refused = SupabaseApiKey::refusal(anonKey))
        throw QuilletError(QuilletError::Kind::Argument, *refused, QStringLiteral("secret_key"));
    // The throw above happens before any change. Unlike most setters there is no check for an
    // unchanged value, so the pair is always applied and written.
    return update({.supabaseUrl = std::move(url), .supabaseAnonKey = std::move(anonKey)});
}

QCoro::Task<> SettingsService::setSyncEmail(QString email) {
    if (email == m_settings.syncEmail)
        return completed();
    return update({.syncEmail = std::move(email)});
}

QCoro::Task<> SettingsService::setOverlayHotkey(AppHotkey hotkey) {
    if (hotkey == m_settings.overlayHotkey)
        return completed();
    return update({.overlayHotkey = std::move(hotkey)});
}

QCoro::Task<> SettingsService::setCloseOverlayHotkey(AppHotkey hotkey) {
    if (hotkey == m_settings.closeOverlayHotkey)
        return completed();
    return update({.closeOverlayHotkey = std::move(hotkey)});
}

QCoro::Task<> SettingsService::setCloseSearchHotkey(AppHotkey hotkey) {
    if (hotkey == m_settings.closeSearchHotkey)
        return completed();
    return update({.closeSearchHotkey = std::move(hotkey)});
}

QCoro::Task<> SettingsService::setLaunchAtStartupEnabled(bool enabled) {
    if (enabled == m_settings.launchAtStartupEnabled)
        co_return;
    // The startup registration changes first, and if it throws, the setting is neither changed nor
    // stored.
    co_await m_launchAtStartup.setEnabled(enabled);
    const AppSettingsChanges changes{.launchAtStartupEnabled = enabled};
    co_await update(changes);
}

QCoro::Task<> SettingsService::setPassphraseBiometricProtectionEnabled(bool enabled) {
    if (enabled == m_settings.passphraseBiometricProtectionEnabled)
        return completed();
    return update({.passphraseBiometricProtectionEnabled = enabled});
}

QCoro::Task<> SettingsService::setPassphraseHint(QString hint) {
    if (hint == m_settings.passphraseHint)
        return completed();
    return update({.passphraseHint = std::move(hint)});
}

QCoro::Task<> SettingsService::applySyncQrPayload(SyncQrPayload payload) {
    // Both checks run before the update, so a rejected payload changes nothing.
    if (!payload.isValid())
        throw QuilletError(QuilletError::Kind::Argument, QStringLiteral("Invalid sync QR payload"));
    if (const auto refused = SupabaseApiKey::refusal(payload.anonKey))
        throw QuilletError(QuilletError::Kind::Argument, *refused, QStringLiteral("secret_key"));
    // One update, and so one changed signal, turns sync on and takes the backend, the trimmed URL
    // and the trimmed key from the payload.
    return update({.multiDeviceSyncEnabled = true,
                   .syncBackendType = payload.backend,
                   .supabaseUrl = payload.url.trimmed(),
                   .supabaseAnonKey = payload.anonKey.trimmed()});
}

QCoro::Task<> SettingsService::setPasteIntoActiveWindow(bool enabled) {
    if (enabled == m_settings.pasteIntoActiveWindow)
        return completed();
    return update({.pasteIntoActiveWindow = enabled});
}

QCoro::Task<> SettingsService::setPastePlainText(bool enabled) {
    if (enabled == m_settings.pastePlainText)
        return completed();
    return update({.pastePlainText = enabled});
}

QCoro::Task<> SettingsService::setCapturePrimarySelection(bool enabled) {
    if (enabled == m_settings.capturePrimarySelection)
        return completed();
    return update({.capturePrimarySelection = enabled});
}

QCoro::Task<> SettingsService::setSelectionFollowsClipboard(bool enabled) {
    if (enabled == m_settings.selectionFollowsClipboard)
        return completed();
    return update({.selectionFollowsClipboard = enabled});
}

QCoro::Task<> SettingsService::setCopySizeLimits(qint64 textMegabytes, qint64 imageMegabytes) {
    // Clamped before comparing: asking for 0 and 5000 gives 1 and kMaxCopyMegabytes, and nothing
    // is written when these equal the current limits. Unlike load, a value below 1 here becomes 1,
    // not the default.
    textMegabytes = std::clamp<qint64>(textMegabytes, 1, AppSettings::kMaxCopyMegabytes);
    imageMegabytes = std::clamp<qint64>(imageMegabytes, 1, AppSettings::kMaxCopyMegabytes);
    if (textMegabytes == m_settings.maxTextCopyMegabytes &&
        imageMegabytes == m_settings.maxImageCopyMegabytes)
        return completed();
    return update({.maxTextCopyMegabytes = textMegabytes, .maxImageCopyMegabytes = imageMegabytes});
}

QCoro::Task<> SettingsService::setPasteKeyRules(QStringList rules) {
    // The lists are compared whole, order included, so a mere reordering is stored.
    if (rules == m_settings.pasteKeyRules)
        return completed();
    return update({.pasteKeyRules = std::move(rules)});
}

QCoro::Task<> SettingsService::setIgnoredApps(QStringList apps) {
    if (apps == m_settings.ignoredApps)
        return completed();
    return update({.ignoredApps = std::move(apps)});
}

QCoro::Task<> SettingsService::setKeepOnlyListedApps(bool only) {
    if (only == m_settings.keepOnlyListedApps)
        return completed();
    return update({.keepOnlyListedApps = only});
}

} // namespace quillet
