#include "sync/supabase/SupabaseSetupSql.h"

namespace quillet::supabaseSetupSql {

QString schema() {
    return QStringLiteral("create table public.clips (\n"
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
                          "create table public.devices (\n"
                          "  user_id uuid not null references auth.users (id) on delete cascade,\n"
                          "  device_id text not null,\n"
                          "  last_seen_at timestamptz not null,\n"
                          "  platform text not null,\n"
                          "  app_version text not null,\n"
                          "  primary key (user_id, device_id)\n"
                          ");\n"
                          "\n"
                          "alter table public.clips enable row level security;\n"
                          "alter table public.devices enable row level security;\n"
                          "\n"
                          "create policy \"Users manage own clips\"\n"
                          "  on public.clips for all\n"
                          "  using (auth.uid() = user_id)\n"
                          "  with check (auth.uid() = user_id);\n"
                          "\n"
                          "create policy \"Users manage own devices\"\n"
                          "  on public.devices for all\n"
                          "  using (auth.uid() = user_id)\n"
                          "  with check (auth.uid() = user_id);");
}

QString realtime() {
    return QStringLiteral("alter publication supabase_realtime add table public.clips;");
}

QString bucket() {
    return QStringLiteral("insert into storage.buckets (id, name, public)\n"
                          "values ('clipboard-blobs', 'clipboard-blobs', false)\n"
                          "on conflict (id) do nothing;");
}

QString storagePolicies() {
    return QStringLiteral("create policy \"Users upload own blobs\"\n"
                          "  on storage.objects for insert\n"
                          "  to authenticated\n"
                          "  with check (\n"
                          "    bucket_id = 'clipboard-blobs'\n"
                          "    and (storage.foldername(name))[1] = auth.uid()::text\n"
                          "  );\n"
                          "\n"
                          "create policy \"Users read own blobs\"\n"
                          "  on storage.objects for select\n"
                          "  to authenticated\n"
                          "  using (\n"
                          "    bucket_id = 'clipboard-blobs'\n"
                          "    and (storage.foldername(name))[1] = auth.uid()::text\n"
                          "  );\n"
                          "\n"
                          "create policy \"Users delete own blobs\"\n"
                          "  on storage.objects for delete\n"
                          "  to authenticated\n"
                          "  using (\n"
                          "    bucket_id = 'clipboard-blobs'\n"
                          "    and (storage.foldername(name))[1] = auth.uid()::text\n"
                          "  );\n"
                          "\n"
                          "create policy \"Users update own blobs\"\n"
                          "  on storage.objects for update\n"
                          "  to authenticated\n"
                          "  using (\n"
                          "    bucket_id = 'clipboard-blobs'\n"
                          "    and (storage.foldername(name))[1] = auth.uid()::text\n"
                          "  )\n"
                          "  with check (\n"
                          "    bucket_id = 'clipboard-blobs'\n"
                          "    and (storage.foldername(name))[1] = auth.uid()::text\n"
                          "  );");
}

QString full() {
    return schema() + QStringLiteral("\n\n") + realtime() + QStringLiteral("\n\n") + bucket() +
           QStringLiteral("\n\n") + storagePolicies();
}

} // namespace quillet::supabaseSetupSql
