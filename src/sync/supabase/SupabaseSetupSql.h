#pragma once

#include <QString>

namespace quillet::supabaseSetupSql {

// The SQL a user runs in their own project to prepare it for sync, exactly as the setup guide
// copies it (each block trimmed). The local test stack applies the same text.
QString schema();
QString realtime();
QString bucket();
QString storagePolicies();
// The four blocks in that order, one empty line between them.
QString full();

} // namespace quillet::supabaseSetupSql
