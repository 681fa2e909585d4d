#pragma once

#include "core/DateTime.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quillet {

// One row of the user's device registry.
struct SyncDevice {
    QString deviceId;
    QString platform;
    QString appVersion;
    DateTime lastSeenAt;
    bool isCurrentDevice = false;

    // From a backend row: "device_id", "platform", "app_version", "last_seen_at" (ISO-8601), each
    // required as text; a QuilletError of kind Format otherwise.
    static SyncDevice fromRow(const nlohmann::ordered_json& row);
    SyncDevice copyWith(bool currentDevice) const;

    bool operator==(const SyncDevice& other) const = default;
};

enum class SyncPlatformIcon { Laptop, Phone, AndroidPhone, DesktopMonitor, Computer, Devices };

// Display of a device's platform code (compared in lower case; unknown codes shown as stored).
QString syncPlatformLabel(const QString& code);
SyncPlatformIcon syncPlatformIcon(const QString& code);

} // namespace quillet
