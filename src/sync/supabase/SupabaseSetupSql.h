#pragma once

#include <QString>

namespace quillet::supabaseSetupSql {

// The SQL a user runs in their own project to prepare it for sync, exactly as the setup guide
// copies it (each block trimmed). The local test stack applies the same text. Every block may be
// run again: tables and index are created when missing, policies are replaced, and the realtime
// publication gains the table only once.
//
// Projects no longer expose new tables to the API roles by themselves, so the schema grants the
// two tables to signed-in users (and nothing to anonymous callers).
QString grants();
QString schema();
QString realtime();
QString bucket();
QString storagePolicies();
// The four blocks in that order, one empty line between them.
QString full();

} // namespace quillet::supabaseSetupSql
