#pragma once

#include <QByteArray>
#include <QString>

namespace quillet {

class SyncEngine;

// What `quillet sync` prints: the engine's status and message, the signed-in e-mail and the
// devices. Never a secret.
class SyncReport final {
public:
    SyncReport() = delete;
    // {"status","message","email","devices":[{"deviceId","platform","appVersion",
    // "lastSeenAt","currentDevice"}]} from the running engine.
    static QByteArray json(const SyncEngine& engine);
    // The same for a person to read.
    static QString text(const QByteArray& json);
};

} // namespace quillet
