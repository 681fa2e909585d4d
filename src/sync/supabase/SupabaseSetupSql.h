#pragma once

#include <QString>

namespace quillet::supabaseSetupSql {

// The SQL a user runs in their own project to prepare it for sync, exactly as the setup guide
// copies it (each block trimmed). The local test stack applies the same text. Every block may be
// run again: tables, columns and indexes are created when missing, functions, triggers and
// policies are replaced, and the realtime publication gains the table only once.
//
// An erased clip is a tombstone: its row keeps the id, kind, origin and times, `erased_at` says
// when it was erased, and a trigger empties its content and ignores every later write of it (and
// any write older than the stored one). Pruning tombstones moves the user's row of
// `clip_horizons` to the newest erasure pruned: a device whose last full view of the clips is
// older than that may have missed an erasure and looks at what is absent instead.
//
// Projects no longer expose new tables to the API roles by themselves, so the schema grants the
// two tables to signed-in users (and nothing to anonymous callers).
QString grants();
QString schema();
QString realtime();
QString bucket();
QString storagePolicies();
// The account's workspace record: how every device derives the key (format, salt and Argon2id
// parameters). Signed-in users may read and create their own and mark its migration done, but
// never change its salt or parameters, nor delete it: the records encrypted under it stay
// readable, and no device can be led back to the weaker format through the API.
QString workspaces();
// The five blocks in that order, one empty line between them.
QString full();

} // namespace quillet::supabaseSetupSql
