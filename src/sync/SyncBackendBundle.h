#pragma once

#include "sync/SyncAuthProvider.h"
#include "sync/SyncBackend.h"

#include <memory>

namespace quillet {

// The three role objects of one backend, made together.
struct SyncBackendBundle {
    std::unique_ptr<SyncAuthProvider> authProvider;
    std::unique_ptr<SyncBackend> backend;
    std::unique_ptr<BlobStorageBackend> blobStorage;
};

} // namespace quillet
