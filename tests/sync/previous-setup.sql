-- The setup SQL of the version before deletions synced: no tombstones, no horizon.
create table if not exists public.clips (
  id text primary key,
  user_id uuid not null references auth.users (id) on delete cascade,
  origin_device_id text not null,
  created_at timestamptz not null,
  updated_at timestamptz not null,
  type text not null,
  ciphertext text not null,
  blob_path text,
  public_meta jsonb not null default '{}'::jsonb
);

create table if not exists public.devices (
  user_id uuid not null references auth.users (id) on delete cascade,
  device_id text not null,
  last_seen_at timestamptz not null,
  platform text not null,
  app_version text not null,
  primary key (user_id, device_id)
);

create index if not exists clips_user_id_updated_at_idx
  on public.clips (user_id, updated_at desc);

alter table public.clips enable row level security;
alter table public.devices enable row level security;

grant select, insert, update, delete on table public.clips, public.devices to authenticated;

drop policy if exists "Users manage own clips" on public.clips;
create policy "Users manage own clips"
  on public.clips for all
  to authenticated
  using ((select auth.uid()) = user_id)
  with check ((select auth.uid()) = user_id);

drop policy if exists "Users manage own devices" on public.devices;
create policy "Users manage own devices"
  on public.devices for all
  to authenticated
  using ((select auth.uid()) = user_id)
  with check ((select auth.uid()) = user_id);

do $$
begin
  if not exists (
    select 1 from pg_publication_tables
    where pubname = 'supabase_realtime'
      and schemaname = 'public' and tablename = 'clips'
  ) then
    alter publication supabase_realtime add table public.clips;
  end if;
end
$$;

insert into storage.buckets (id, name, public)
values ('clipboard-blobs', 'clipboard-blobs', false)
on conflict (id) do nothing;

drop policy if exists "Users upload own blobs" on storage.objects;
create policy "Users upload own blobs"
  on storage.objects for insert
  to authenticated
  with check (
    bucket_id = 'clipboard-blobs'
    and (storage.foldername(name))[1] = (select auth.uid())::text
  );

drop policy if exists "Users read own blobs" on storage.objects;
create policy "Users read own blobs"
  on storage.objects for select
  to authenticated
  using (
    bucket_id = 'clipboard-blobs'
    and (storage.foldername(name))[1] = (select auth.uid())::text
  );

drop policy if exists "Users delete own blobs" on storage.objects;
create policy "Users delete own blobs"
  on storage.objects for delete
  to authenticated
  using (
    bucket_id = 'clipboard-blobs'
    and (storage.foldername(name))[1] = (select auth.uid())::text
  );

drop policy if exists "Users update own blobs" on storage.objects;
create policy "Users update own blobs"
  on storage.objects for update
  to authenticated
  using (
    bucket_id = 'clipboard-blobs'
    and (storage.foldername(name))[1] = (select auth.uid())::text
  )
  with check (
    bucket_id = 'clipboard-blobs'
    and (storage.foldername(name))[1] = (select auth.uid())::text
  );
