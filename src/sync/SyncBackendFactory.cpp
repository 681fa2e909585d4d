/*
 * Maps each backend type to a maker that builds a fresh bundle. The constructor registers the two
 * built-in makers, and create() looks the type up and calls its maker, so each call returns new
 * role objects rather than shared ones.
 */
#include "sync/SyncBackendFactory.h"

#include "core/QuilletError.h"
#include "sync/custom/CustomSyncBackend.h"
#include "sync/supabase/SupabaseBlobStorageBackend.h"

namespace quillet {

SyncBackendFactory::SyncBackendFactory() {
    registerBackend(SyncBackendType::Supabase, [] { return makeSupabaseBackendBundle(); });
    registerBackend(SyncBackendType::Custom, [] { return makeCustomBackendBundle(); });
}

// A second registration for the same type replaces the earlier maker, so a test can swap out a
// built-in backend.
void SyncBackendFactory::registerBackend(SyncBackendType type, Maker maker) {
    m_makers[type] = std::move(maker);
}

// The type None is refused before the lookup, so it fails even if a maker was registered for it.
SyncBackendBundle SyncBackendFactory::create(SyncBackendType type) const {
    if (type == SyncBackendType::None) {
        throw QuilletError(
            QuilletError::Kind::State,
            QStringLiteral("Sync backend is not configured. Enable sync and choose a backend."));
    }
    const auto it = m_makers.find(type);
    if (it == m_makers.end()) {
        throw QuilletError(QuilletError::Kind::Unimplemented,
                           QStringLiteral("The %1 sync backend is not available in this build")
                               .arg(syncBackendTypeName(type)));
    }
    return it->second();
}

} // namespace quillet
