#pragma once

#include "models/BiometricAvailability.h"

#include <QString>

#include <optional>

namespace quillet {

class ActiveWindowPasteService;
class BiometricAuthService;
class CaptureControl;
class ClipboardRepository;
class ExportFileService;
class OverlayWindowService;
class SettingsService;
class SyncEngine;

enum class SettingsSection { General, Privacy, Shortcuts, Guides };

// What the settings screen works with.
struct SettingsServices {
    SettingsService& settings;
    SyncEngine& engine;
    BiometricAuthService* biometrics = nullptr; // none: no biometric check
    ExportFileService* exports = nullptr;       // none: downloads fail with a message
    OverlayWindowService* windows = nullptr;    // none: the global shortcut is left alone
    ClipboardRepository* history = nullptr;     // none: retention changes are not counted
    ActiveWindowPasteService* paste = nullptr;  // none: the paste caption reports nothing
    CaptureControl* capture = nullptr;          // none: no pause controls in Privacy
};

// The screen's own state, shared by its sections: one message line for General and Privacy and
// the flags of the long-running flows. It lives as long as the screen.
struct SettingsScreenState {
    SettingsSection activeSection = SettingsSection::General;
    std::optional<QString> errorMessage;
    bool isSigningIn = false;
    bool isDownloading = false;
    std::optional<BiometricAvailability> biometricAvailability;
    // While a biometric prompt waits for the user: what it asks for. The passphrase buttons wait
    // with it.
    std::optional<QString> biometricRequest;
};

} // namespace quillet
