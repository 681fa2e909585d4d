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
// Boards are rows of their own (`boards`: label, colour and place in the clear, as the entries'
// public metadata carries them), kept by a trigger as clips are: a tombstone (`erased_at`) loses
// its label and stays one, and a write older than the stored one changes nothing. Board
// tombstones are never pruned (a user has a handful), so no horizon follows them. The boards'
// block ends the schema and adds the table to the realtime publication itself.
//
// Projects no longer expose new tables to the API roles by themselves, so the schema grants the
// tables to signed-in users (and nothing to anonymous callers).
QString grants();
// The clips, devices and horizons, then boards().
QString schema();
QString boards();
QString realtime();
QString bucket();
QString storagePolicies();
// The account's workspace record: how every device derives the key (format, salt and Argon2id
// parameters). Signed-in users may read and create their own and mark its migration done, but
// never change its salt or parameters, nor delete it: the records encrypted under it stay
// readable, and no device can be led back to the weaker format through the API.
QString workspaces();
// The five blocks, schema() (boards() at its end), realtime(), bucket(), storagePolicies() and
// workspaces(), in that order, one empty line between them.
QString full();

} // namespace quillet::supabaseSetupSql
