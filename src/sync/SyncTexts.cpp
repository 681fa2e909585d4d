/*
 * Turns the sync layer's failures and setup-SQL blocks into text for the screens, passing each
 * request to the hosted backend's error text and SQL builders.
 */
#include "sync/SyncTexts.h"

#include "sync/supabase/SupabaseSession.h"
#include "sync/supabase/SupabaseSetupSql.h"

namespace quillet {

QString SyncTexts::errorText(const std::exception& error) {
    return errorTextOf(error);
}

QString SyncTexts::setupSql(SetupSql block) {
    switch (block) {
    case SetupSql::Grants:
        return supabaseSetupSql::grants();
    case SetupSql::Schema:
        return supabaseSetupSql::schema();
    case SetupSql::Realtime:
        return supabaseSetupSql::realtime();
    case SetupSql::Bucket:
        return supabaseSetupSql::bucket();
    case SetupSql::StoragePolicies:
        return supabaseSetupSql::storagePolicies();
    case SetupSql::Workspaces:
        return supabaseSetupSql::workspaces();
    case SetupSql::All:
        return supabaseSetupSql::full();
    }
    // Reached only for a value outside the enumeration, which yields an empty string.
    return {};
}

} // namespace quillet
