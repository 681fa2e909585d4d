#pragma once

#include <QString>

namespace quillet {

// The words this platform uses where the product's texts name a macOS facility. Every such text
// goes through here, so another host only has to change this one place.
class PlatformLabels final {
public:
    // The device platform code stored with a device record.
    static QString platformCode();
    // The modifier words that stand for "Cmd" and "Option".
    static QString commandWord();
    static QString optionWord();
    // Key labels for the Command and Option keys themselves.
    static QString commandKeyLabel();
    static QString optionKeyLabel();
    // Biometric kinds.
    static QString fingerprintLabel();
    static QString faceLabel();
    static QString genericBiometricLabel();
};

} // namespace quillet
