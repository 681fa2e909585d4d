/*
 * Maps backend types to their stored names and back; reading searches the three types for the one
 * whose name matches exactly.
 */
#include "models/SyncBackendType.h"

namespace quillet {

QString syncBackendTypeName(SyncBackendType type) {
    switch (type) {
    case SyncBackendType::Supabase:
        return QStringLiteral("supabase");
    case SyncBackendType::Custom:
        return QStringLiteral("custom");
    case SyncBackendType::None:
        // None and any value outside the enum fall through to "none".
        break;
    }
    return QStringLiteral("none");
}

std::optional<SyncBackendType> syncBackendTypeFromName(QStringView name) {
    // Case matters: "Supabase" gives nullopt.
    for (auto type : {SyncBackendType::None, SyncBackendType::Supabase, SyncBackendType::Custom}) {
        if (name == syncBackendTypeName(type))
            return type;
    }
    return std::nullopt;
}

} // namespace quillet
