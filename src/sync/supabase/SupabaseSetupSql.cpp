#include "sync/supabase/SupabaseSetupSql.h"

namespace quillet::supabaseSetupSql {
namespace {

// One storage policy, dropped first so that running the block again replaces it.
QString storagePolicy(const char* name, const char* command, bool checksExisting, bool checksNew) {
    const QString condition = QStringLiteral("    bucket_id = 'clipboard-blobs'\n"
                                             "    and (storage.foldername(name))[1] = "
                                             "(select auth.uid())::text\n");
    QString sql = QStringLiteral("drop policy if exists \"%1\" on storage.objects;\n"
                                 "create policy \"%1\"\n"
                                 "  on storage.objects for %2\n"
                                 "  to authenticated\n")
                      .arg(QLatin1String(name), QLatin1String(command));
    if (checksExisting)
        sql += QStringLiteral("  using (\n") + condition + QStringLiteral("  )");
    if (checksExisting && checksNew)
        sql += QLatin1Char('\n');
    if (checksNew)
        sql += QStringLiteral("  with check (\n") + condition + QStringLiteral("  )");
    return sql + QLatin1Char(';');
}

} // namespace

QString grants() {
    return QStringLiteral(
        "grant select, insert, update, delete on table public.clips, public.devices "
        "to authenticated;");
}

QString schema() {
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
                          "alter table public.clips enable row level security;\n"
                          "alter table public.devices enable row level security;\n"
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
                          "  with check ((select auth.uid()) = user_id);");
}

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

QString bucket() {
    return QStringLiteral("insert into storage.buckets (id, name, public)\n"
                          "values ('clipboard-blobs', 'clipboard-blobs', false)\n"
                          "on conflict (id) do nothing;");
}

QString storagePolicies() {
    return storagePolicy("Users upload own blobs", "insert", false, true) + QStringLiteral("\n\n") +
           storagePolicy("Users read own blobs", "select", true, false) + QStringLiteral("\n\n") +
           storagePolicy("Users delete own blobs", "delete", true, false) + QStringLiteral("\n\n") +
           storagePolicy("Users update own blobs", "update", true, true);
}

QString full() {
    return schema() + QStringLiteral("\n\n") + realtime() + QStringLiteral("\n\n") + bucket() +
           QStringLiteral("\n\n") + storagePolicies();
}

} // namespace quillet::supabaseSetupSql
