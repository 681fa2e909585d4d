#pragma once

#include "core/SystemClock.h"
#include "core/Uuid.h"
#include "models/SyncRecord.h"
#include "sync/crypto/CryptoService.h"
#include "sync/crypto/WorkspaceKey.h"

#include <QString>

namespace quillet::testing {

// A text entry as a device of an earlier version wrote it, now: its payload encrypted under
// `key` (the passphrase-only key of accounts from before workspace records).
inline SyncRecord earlierDeviceRecord(const QString& originDeviceId, const QString& text,
                                      const WorkspaceKey& key) {
    SyncRecord record;
    record.id = randomUuid();
    record.originDeviceId = originDeviceId;
    record.createdAt = SystemClock::instance().nowUtc();
    record.updatedAt = record.createdAt;
    record.type = QStringLiteral("text");
    record.ciphertext = CryptoService().encryptPayload({.text = text}, key);
    return record;
}

} // namespace quillet::testing
