#pragma once

#include "sync/SyncBackend.h"
#include "sync/crypto/WorkspaceCipher.h"

#include <QString>

#include <memory>

namespace quillet {

// What records move through: the backend's stores, the account, the key, and the generation of
// the connection that opened it. Work started for one session stops when it is no longer current.
struct SyncSession {
    std::shared_ptr<SyncBackend> backend;
    std::shared_ptr<BlobStorageBackend> blobs;
    QString userId;
    // One service, project and account: what the acknowledged marks are kept under.
    QString target;
    // The keys of the account's workspace format.
    std::shared_ptr<const WorkspaceCipher> key;
    quint64 generation = 0;
};

} // namespace quillet
