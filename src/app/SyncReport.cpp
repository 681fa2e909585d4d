/*
 * Turns a SyncEngine's state into a JSON report, and turns such a report back into text for a
 * person. The JSON side writes keys in a fixed order, uses null where a value is absent, and ends
 * with a newline. The text side works only from the bytes, so it can read an answer that came back
 * over the command socket. It tolerates missing or wrongly typed fields by leaving their lines
 * out.
 */
#include "app/SyncReport.h"

#include "models/SyncStatus.h"
#include "sync/SyncEngine.h"

#include <nlohmann/json.hpp>

namespace quillet {
namespace {

// Each listed status maps to one lowercase word; "unknown" covers any value outside these cases.
std::string statusWord(SyncStatus status) {
    switch (status) {
    case SyncStatus::Disconnected:
        return "disconnected";
    case SyncStatus::Connecting:
        return "connecting";
    case SyncStatus::Synced:
        return "synced";
    case SyncStatus::Error:
        return "error";
    case SyncStatus::Paused:
        return "paused";
    }
    return "unknown";
}

// How the account's key is made, for scripts; null until the workspace has been read.
nlohmann::ordered_json encryptionWord(SyncEngine::KeyFormat format) {
    // Unknown maps to null, not to a word, so a script can tell an unread workspace from a known
    // format.
    switch (format) {
    case SyncEngine::KeyFormat::Unknown:
        return nullptr;
    case SyncEngine::KeyFormat::Passphrase:
        return "passphrase";
    case SyncEngine::KeyFormat::Strengthening:
        return "strengthening";
    case SyncEngine::KeyFormat::Argon2id:
        return "argon2id";
    }
    return nullptr;
}

} // namespace

QByteArray SyncReport::json(const SyncEngine& engine) {
    nlohmann::ordered_json report;
    report["status"] = statusWord(engine.status());
    // With no message the field is null rather than an empty string; the same holds for
    // nextRetryAt and email.
    report["message"] = engine.statusMessage()
                            ? nlohmann::ordered_json(engine.statusMessage()->toStdString())
                            : nlohmann::ordered_json();
    report["pending"] = engine.pendingCount();
    // The time is converted to UTC before formatting, so the string does not depend on the local
    // zone.
    report["nextRetryAt"] = engine.nextRetryAt()
                                ? nlohmann::ordered_json(engine.nextRetryAt()->toUtc().toIsoUtf8())
                                : nlohmann::ordered_json();
    report["encryption"] = encryptionWord(engine.keyFormat());
    const auto user = engine.currentUser();
    report["email"] = user && user->email ? nlohmann::ordered_json(user->email->toStdString())
                                          : nlohmann::ordered_json();
    // devices is always an array, empty when no device is connected, so scripts can loop over it
    // without a null check.
    auto devices = nlohmann::ordered_json::array();
    for (const SyncDevice& device : engine.connectedDevices()) {
        devices.push_back({{"deviceId", device.deviceId.toStdString()},
                           {"platform", device.platform.toStdString()},
                           {"appVersion", device.appVersion.toStdString()},
                           {"lastSeenAt", device.lastSeenAt.toUtc().toIsoUtf8()},
                           {"currentDevice", device.isCurrentDevice}});
    }
    report["devices"] = std::move(devices);
    return QByteArray::fromStdString(report.dump(2)) + '\n';
}

QString SyncReport::text(const QByteArray& json) {
    // With no callback and exceptions turned off, malformed input yields a discarded value instead
    // of throwing. That value is not an object, so the check below rejects it.
    const auto report =
        nlohmann::json::parse(json.constData(), json.constData() + json.size(), nullptr, false);
    if (!report.is_object())
        return QStringLiteral("The running Quillet gave an answer that cannot be read.\n");
    // Returns an empty string for a missing key or a non-string value, so a null message or email
    // falls into the isEmpty branches below.
    const auto field = [&report](const char* key) {
        const auto it = report.find(key);
        return it != report.end() && it->is_string()
                   ? QString::fromStdString(it->get<std::string>())
                   : QString();
    };
    QString out = QStringLiteral("Status: %1").arg(field("status"));
    if (!field("message").isEmpty())
        out += QStringLiteral(" (%1)").arg(field("message"));
    out += QLatin1Char('\n');
    // The line appears only for a positive integer: 1 gives "Waiting to sync: 1 copy", 3 gives "3
    // copies".
    if (const auto pending = report.find("pending");
        pending != report.end() && pending->is_number_integer() && pending->get<int>() > 0) {
        out +=
            QStringLiteral("Waiting to sync: %1 %2\n")
                .arg(pending->get<int>())
                .arg(pending->get<int>() == 1 ? QStringLiteral("copy") : QStringLiteral("copies"));
    }
    if (!field("nextRetryAt").isEmpty())
        out += QStringLiteral("Next try: %1\n").arg(field("nextRetryAt"));
    out += QStringLiteral("Account: %1\n")
               .arg(field("email").isEmpty() ? QStringLiteral("not signed in") : field("email"));
    const auto devices = report.find("devices");
    // The Devices heading is left out when the array is missing, not an array, or empty.
    if (devices != report.end() && devices->is_array() && !devices->empty()) {
        out += QStringLiteral("Devices:\n");
        for (const auto& device : *devices) {
            // Entries that are not objects are skipped. For the rest, value() supplies an empty
            // string or false for any key that is absent.
            if (!device.is_object())
                continue;
            // Produces, for example, "  <id>  <platform label> <version>, last seen <time> (this
            // device)", with the suffix only on the current device.
            out += QStringLiteral("  %1  %2 %3, last seen %4%5\n")
                       .arg(QString::fromStdString(device.value("deviceId", "")),
                            syncPlatformLabel(QString::fromStdString(device.value("platform", ""))),
                            QString::fromStdString(device.value("appVersion", "")),
                            QString::fromStdString(device.value("lastSeenAt", "")),
                            device.value("currentDevice", false) ? QStringLiteral(" (this device)")
                                                                 : QString());
        }
    }
    return out;
}

} // namespace quillet
