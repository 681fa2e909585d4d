#pragma once

#include "models/SyncBackendType.h"
#include "sync/SyncBackendBundle.h"

#include <functional>
#include <map>

namespace quillet {

// Makes a fresh bundle for a backend type: the hosted backend and the self-hosted placeholder are
// built in; tests may register their own makers.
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
