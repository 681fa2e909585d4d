#pragma once

#include "FakeHistoryStore.h"
#include "FakePreferencesStore.h"
#include "LocalbaseStack.h"
#include "SyncTestDevice.h"

#include <map>
#include <memory>

namespace quillet::testing {

// A device whose history and keyring (and, when asked, its preferences: its boards) outlive it:
// started again, it is the same installation.
struct SyncTestInstallation {
    enum class Preferences { Fresh, Kept };

    explicit SyncTestInstallation(Preferences preferences = Preferences::Fresh)
        : keepsPreferences(preferences == Preferences::Kept) {}

    bool keepsPreferences;
    FakeHistoryStore history;
    FakePreferencesStore prefs;
    std::map<QString, QString> keyring;
    std::unique_ptr<SyncTestDevice> device;

    // Started with sync configured and the passphrase set.
    SyncTestDevice& start(const LocalbaseStack& stack, const QString& passphrase) {
        device = std::make_unique<SyncTestDevice>(history, keepsPreferences ? &prefs : nullptr);
        device->secure.values = keyring;
        device->start(stack, 3, passphrase);
        keyring = device->secure.values; // the device identifier made at the first start
        return *device;
    }
    void stop() { device.reset(); }
};

} // namespace quillet::testing
