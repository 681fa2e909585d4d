#pragma once

#include "models/SyncBackendType.h"
#include "sync/SyncBackendBundle.h"

#include <functional>
#include <map>

namespace quillet {

// Makes a fresh bundle for a backend type. The self-hosted placeholder is built in; other types
// are registered by start-up (the hosted backend lives in its own library).
class SyncBackendFactory final {
public:
    using Maker = std::function<SyncBackendBundle()>;

    SyncBackendFactory();
    void registerBackend(SyncBackendType type, Maker maker);

    // A state error for `none`; an unimplemented-operation error for a type nobody registered.
    SyncBackendBundle create(SyncBackendType type) const;

private:
    std::map<SyncBackendType, Maker> m_makers;
};

} // namespace quillet
