/*
 * Reads a device from a backend row and maps platform codes to display labels and icons. A row
 * never marks the current device; that flag is set afterwards through copyWith.
 */
#include "models/SyncDevice.h"

#include "core/JsonFieldReader.h"

#include <nlohmann/json.hpp>

namespace quillet {

SyncDevice SyncDevice::fromRow(const nlohmann::ordered_json& row) {
    const JsonFieldReader in(row);
    // All four columns are read as required; how a missing one is reported is up to
    // JsonFieldReader.
    return SyncDevice{in.requiredString("device_id"), in.requiredString("platform"),
                      in.requiredString("app_version"), in.requiredTime("last_seen_at"), false};
}

// Leaves this device unchanged and returns a copy with only the flag replaced.
SyncDevice SyncDevice::copyWith(bool currentDevice) const {
    SyncDevice device = *this;
    device.isCurrentDevice = currentDevice;
    return device;
}

QString syncPlatformLabel(const QString& code) {
    // Codes compare without regard to case: "MacOS" and "macos" both give "macOS".
    const QString lower = code.toLower();
    if (lower == QLatin1String("macos"))
        return QStringLiteral("macOS");
    if (lower == QLatin1String("ios"))
        return QStringLiteral("iOS");
    if (lower == QLatin1String("android"))
        return QStringLiteral("Android");
    if (lower == QLatin1String("windows"))
        return QStringLiteral("Windows");
    if (lower == QLatin1String("linux"))
        return QStringLiteral("Linux");
    // An unknown code comes back as given, with its own casing.
    return code;
}

SyncPlatformIcon syncPlatformIcon(const QString& code) {
    const QString lower = code.toLower();
    if (lower == QLatin1String("macos"))
        return SyncPlatformIcon::Laptop;
    if (lower == QLatin1String("ios"))
        return SyncPlatformIcon::Phone;
    if (lower == QLatin1String("android"))
        return SyncPlatformIcon::AndroidPhone;
    if (lower == QLatin1String("windows"))
        return SyncPlatformIcon::DesktopMonitor;
    if (lower == QLatin1String("linux"))
        return SyncPlatformIcon::Computer;
    // Any other code, the empty one included, gets the generic icon.
    return SyncPlatformIcon::Devices;
}

} // namespace quillet
