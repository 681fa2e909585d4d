/*
 * Composes the setup SQL as text, one block per function; nothing here connects to a database.
 * storagePolicy builds each storage policy statement for storagePolicies(). schema() splices
 * grants() into its middle and boards() onto its end, and full() joins the blocks with blank
 * lines. Order inside full() matters: realtime() adds public.clips to the publication, so
 * schema(), which creates that table, comes before it.
 */
#include "sync/supabase/SupabaseSetupSql.h"

namespace quillet::supabaseSetupSql {
namespace {

// One storage policy, dropped first so that running the block again replaces it.
QString storagePolicy(const char* name, const char* command, bool checksExisting, bool checksNew) {
    // The condition covers objects of the clips bucket whose first folder is the caller's id, so a
    // path must start with "<uid>/". Wrapping auth.uid() in a select lets Postgres evaluate it
    // once per statement rather than once per row.
    const QString condition = QStringLiteral("    bucket_id = 'clipboard-blobs'\n"
                                             "    and (storage.foldername(name))[1] = "
                                             "(select auth.uid())::text\n");
    // %1 appears twice so that the drop and the create name the same policy. The command is one of
    // insert, select, delete or update.
    QString sql = QStringLiteral("drop policy if exists \"%1\" on storage.objects;\n"
                                 "create policy \"%1\"\n"
                                 "  on storage.objects for %2\n"
                                 "  to authenticated\n")
                      .arg(QLatin1String(name), QLatin1String(command));
    // The using clause filters rows already stored: what select and delete see, and what update
    // may touch. The with check clause tests the row being written: an insert, or the new row of
    // an update.
    if (checksExisting)
        sql += QStringLiteral("  using (\n") + condition + QStringLiteral("  )");
    // Only the update policy carries both clauses, each on its own line. The insert policy gets
    // just with check, and select and delete get just using.
    if (checksExisting && checksNew)
        sql += QLatin1Char('\n');
    if (checksNew)
        sql += QStringLiteral("  with check (\n") + condition + QStringLiteral("  )");
    return sql + QLatin1Char(';');
}

} // namespace

// Covers clips and devices only. clip_horizons receives its own grant, without delete, inside
// schema(); boards and workspaces are granted in their own blocks.
QString grants() {
    return QStringLiteral(
        "grant select, insert, update, delete on table public.clips, public.devices "
        "to authenticated;");
}

// Creates the tables first, then adds erased_at by alter table so that projects created before
// that column gain it. Then come the indexes, the horizons table, the triggers, row level
// security, the grants and the per-user policies. The partial erased_at index holds only
// tombstones. The pruning function is not security definer, so its insert runs with the deleting
// user's rights; that is why horizons are granted insert and update and have a policy.
QString schema() {
    // quillet_clip_write: any update of a stored tombstone returns null, which leaves the row as
    // it is. A row arriving with erased_at is stripped of its content. An update whose updated_at
    // is older than the stored one is dropped: with 12:00 stored, an incoming 11:59 is ignored,
    // while 12:00 is accepted because the test is strictly older. quillet_clips_pruned runs once
    // per delete statement over the deleted rows and stores each user's newest erasure. greatest
    // keeps a stored horizon of 11:00 when tombstones of 09:00 and 10:00 are pruned, and deleted
    // rows without erased_at leave the horizon alone.
    return QStringLiteral("create table if not exists public.clips (\n"
                          "  id text primary key,\n"
                          "  user_id uuid not null references auth.users (id) on delete cascade,\n"
                          "  origin_device_id text not null,\n"
                          "  created_at timestamptz not null,\n"
                          "  updated_at timestamptz not null,\n"
                          "  type text not null,\n"
                          "  ciphertext text not null,\n"
                          "  blob_path text,\n"
                          "  public_meta jsonb not null default '{}'::jsonb\n"
                          ");\n"
                          "\n"
                          "create table if not exists public.devices (\n"
                          "  user_id uuid not null references auth.users (id) on delete cascade,\n"
                          "  device_id text not null,\n"
                          "  last_seen_at timestamptz not null,\n"
                          "  platform text not null,\n"
                          "  app_version text not null,\n"
                          "  primary key (user_id, device_id)\n"
                          ");\n"
                          "\n"
                          "create index if not exists clips_user_id_updated_at_idx\n"
                          "  on public.clips (user_id, updated_at desc);\n"
                          "\n"
                          "alter table public.clips add column if not exists erased_at "
                          "timestamptz;\n"
                          "\n"
                          "create index if not exists clips_user_id_erased_at_idx\n"
                          "  on public.clips (user_id, erased_at) where erased_at is not null;\n"
                          "\n"
                          "create table if not exists public.clip_horizons (\n"
                          "  user_id uuid primary key,\n"
                          "  erased_before timestamptz not null\n"
                          ");\n"
                          "\n"
                          "grant select, insert, update on table public.clip_horizons to "
                          "authenticated;\n"
                          "\n"
                          "create or replace function public.quillet_clip_write() returns "
                          "trigger\n"
                          "  language plpgsql set search_path = '' as $$\n"
                          "begin\n"
                          "  if tg_op = 'UPDATE' and old.erased_at is not null then\n"
                          "    return null;\n"
                          "  end if;\n"
                          "  if new.erased_at is not null then\n"
                          "    new.ciphertext := '';\n"
                          "    new.blob_path := null;\n"
                          "    new.public_meta := '{}'::jsonb;\n"
                          "  elsif tg_op = 'UPDATE' and new.updated_at < old.updated_at then\n"
                          "    return null;\n"
                          "  end if;\n"
                          "  return new;\n"
                          "end\n"
                          "$$;\n"
                          "\n"
                          "drop trigger if exists clips_write on public.clips;\n"
                          "create trigger clips_write before insert or update on public.clips\n"
                          "  for each row execute function public.quillet_clip_write();\n"
                          "\n"
                          "create or replace function public.quillet_clips_pruned() returns "
                          "trigger\n"
                          "  language plpgsql set search_path = '' as $$\n"
                          "begin\n"
                          "  insert into public.clip_horizons (user_id, erased_before)\n"
                          "  select user_id, max(erased_at) from gone\n"
                          "  where erased_at is not null group by user_id\n"
                          "  on conflict (user_id) do update set erased_before =\n"
                          "    greatest(public.clip_horizons.erased_before, "
                          "excluded.erased_before);\n"
                          "  return null;\n"
                          "end\n"
                          "$$;\n"
                          "\n"
                          "drop trigger if exists clips_pruned on public.clips;\n"
                          "create trigger clips_pruned after delete on public.clips\n"
                          "  referencing old table as gone\n"
                          "  for each statement execute function public.quillet_clips_pruned();\n"
                          "\n"
                          "alter table public.clips enable row level security;\n"
                          "alter table public.devices enable row level security;\n"
                          "alter table public.clip_horizons enable row level security;\n"
                          "\n") +
           grants() +
           QStringLiteral("\n"
                          "\n"
                          "drop policy if exists \"Users manage own clips\" on public.clips;\n"
                          "create policy \"Users manage own clips\"\n"
                          "  on public.clips for all\n"
                          "  to authenticated\n"
                          "  using ((select auth.uid()) = user_id)\n"
                          "  with check ((select auth.uid()) = user_id);\n"
                          "\n"
                          "drop policy if exists \"Users manage own devices\" on public.devices;\n"
                          "create policy \"Users manage own devices\"\n"
                          "  on public.devices for all\n"
                          "  to authenticated\n"
                          "  using ((select auth.uid()) = user_id)\n"
                          "  with check ((select auth.uid()) = user_id);\n"
                          "\n"
                          "drop policy if exists \"Users manage own horizons\" on "
                          "public.clip_horizons;\n"
                          "create policy \"Users manage own horizons\"\n"
                          "  on public.clip_horizons for all\n"
                          "  to authenticated\n"
                          "  using ((select auth.uid()) = user_id)\n"
                          "  with check ((select auth.uid()) = user_id);\n"
                          "\n") +
           boards();
}

// Follows the clips' pattern: table, index, grant, write trigger, row level security and policy,
// then the realtime guard. A board tombstone is reset to an empty label, colour 0 and order 0. The
// same null return keeps a tombstone fixed and drops older updates. Boards have no delete trigger
// and no horizon.
QString boards() {
    // The pg_publication_tables check guards the alter, since adding a table that is already in
    // the publication raises an error and would stop a rerun.
    return QStringLiteral(
        "create table if not exists public.boards (\n"
        "  id text primary key,\n"
        "  user_id uuid not null references auth.users (id) on delete cascade,\n"
        "  label text not null,\n"
        "  color bigint not null,\n"
        "  sort_order bigint not null default 0,\n"
        "  updated_at timestamptz not null,\n"
        "  erased_at timestamptz\n"
        ");\n"
        "\n"
        "create index if not exists boards_user_id_idx on public.boards (user_id);\n"
        "\n"
        "grant select, insert, update, delete on table public.boards to authenticated;\n"
        "\n"
        "create or replace function public.quillet_board_write() returns trigger\n"
        "  language plpgsql set search_path = '' as $$\n"
        "begin\n"
        "  if tg_op = 'UPDATE' and old.erased_at is not null then\n"
        "    return null;\n"
        "  end if;\n"
        "  if new.erased_at is not null then\n"
        "    new.label := '';\n"
        "    new.color := 0;\n"
        "    new.sort_order := 0;\n"
        "  elsif tg_op = 'UPDATE' and new.updated_at < old.updated_at then\n"
        "    return null;\n"
        "  end if;\n"
        "  return new;\n"
        "end\n"
        "$$;\n"
        "\n"
        "drop trigger if exists boards_write on public.boards;\n"
        "create trigger boards_write before insert or update on public.boards\n"
        "  for each row execute function public.quillet_board_write();\n"
        "\n"
        "alter table public.boards enable row level security;\n"
        "\n"
        "drop policy if exists \"Users manage own boards\" on public.boards;\n"
        "create policy \"Users manage own boards\"\n"
        "  on public.boards for all\n"
        "  to authenticated\n"
        "  using ((select auth.uid()) = user_id)\n"
        "  with check ((select auth.uid()) = user_id);\n"
        "\n"
        "do $$\n"
        "begin\n"
        "  if not exists (\n"
        "    select 1 from pg_publication_tables\n"
        "    where pubname = 'supabase_realtime'\n"
        "      and schemaname = 'public' and tablename = 'boards'\n"
        "  ) then\n"
        "    alter publication supabase_realtime add table public.boards;\n"
        "  end if;\n"
        "end\n"
        "$$;");
}

// Uses the same guard as the boards' block, for public.clips. It runs as an anonymous do block so
// that the condition can be tested in plpgsql.
QString realtime() {
    return QStringLiteral("do $$\n"
                          "begin\n"
                          "  if not exists (\n"
                          "    select 1 from pg_publication_tables\n"
                          "    where pubname = 'supabase_realtime'\n"
                          "      and schemaname = 'public' and tablename = 'clips'\n"
                          "  ) then\n"
                          "    alter publication supabase_realtime add table public.clips;\n"
                          "  end if;\n"
                          "end\n"
                          "$$;");
}

// The bucket is created private. on conflict do nothing leaves an existing bucket exactly as it
// was, its public flag included.
QString bucket() {
    return QStringLiteral("insert into storage.buckets (id, name, public)\n"
                          "values ('clipboard-blobs', 'clipboard-blobs', false)\n"
                          "on conflict (id) do nothing;");
}

// The update policy checks both the old and the new row, so an object can neither be touched in
// another user's folder nor moved into one. The policies are separated by one empty line.
QString storagePolicies() {
    return storagePolicy("Users upload own blobs", "insert", false, true) + QStringLiteral("\n\n") +
           storagePolicy("Users read own blobs", "select", true, false) + QStringLiteral("\n\n") +
           storagePolicy("Users delete own blobs", "delete", true, false) + QStringLiteral("\n\n") +
           storagePolicy("Users update own blobs", "update", true, true);
}

// user_id is the primary key, so a user has at most one record. The update grant names only
// migrating, so the salt and parameters cannot be changed. No delete grant exists even though the
// policy covers all commands; an action needs both a grant and the policy.
QString workspaces() {
    return QStringLiteral(
        "create table if not exists public.workspaces (\n"
        "  user_id uuid primary key references auth.users (id) on delete cascade,\n"
        "  key_format integer not null,\n"
        "  kdf_salt text,\n"
        "  kdf_memory_kib integer,\n"
        "  kdf_iterations integer,\n"
        "  kdf_parallelism integer,\n"
        "  migrating boolean not null default false,\n"
        "  created_at timestamptz not null default now()\n"
        ");\n"
        "\n"
        "alter table public.workspaces enable row level security;\n"
        "\n"
        "grant select, insert on table public.workspaces to authenticated;\n"
        "grant update (migrating) on table public.workspaces to authenticated;\n"
        "\n"
        "drop policy if exists \"Users manage own workspace\" on public.workspaces;\n"
        "create policy \"Users manage own workspace\"\n"
        "  on public.workspaces for all\n"
        "  to authenticated\n"
        "  using ((select auth.uid()) = user_id)\n"
        "  with check ((select auth.uid()) = user_id);");
}

// Each "\n\n" ends a block's last line and leaves one empty line; no separator follows
// workspaces().
QString full() {
    return schema() + QStringLiteral("\n\n") + realtime() + QStringLiteral("\n\n") + bucket() +
           QStringLiteral("\n\n") + storagePolicies() + QStringLiteral("\n\n") + workspaces();
}

} // namespace quillet::supabaseSetupSql
