-- The setup SQL that earlier versions of the app gave users: no grants to the API roles, which
-- projects created today need before the API may reach a table.
create table public.clips (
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

create table public.devices (
  user_id uuid not null references auth.users (id) on delete cascade,
  device_id text not null,
  last_seen_at timestamptz not null,
  platform text not null,
  app_version text not null,
  primary key (user_id, device_id)
);

alter table public.clips enable row level security;
alter table public.devices enable row level security;

create policy "Users manage own clips"
  on public.clips for all
  using (auth.uid() = user_id)
  with check (auth.uid() = user_id);

create policy "Users manage own devices"
  on public.devices for all
  using (auth.uid() = user_id)
  with check (auth.uid() = user_id);

alter publication supabase_realtime add table public.clips;

insert into storage.buckets (id, name, public)
values ('clipboard-blobs', 'clipboard-blobs', false)
on conflict (id) do nothing;

create policy "Users upload own blobs"
  on storage.objects for insert
  to authenticated
  with check (
    bucket_id = 'clipboard-blobs'
    and (storage.foldername(name))[1] = auth.uid()::text
  );

create policy "Users read own blobs"
  on storage.objects for select
  to authenticated
  using (
    bucket_id = 'clipboard-blobs'
    and (storage.foldername(name))[1] = auth.uid()::text
  );

create policy "Users delete own blobs"
  on storage.objects for delete
  to authenticated
  using (
    bucket_id = 'clipboard-blobs'
    and (storage.foldername(name))[1] = auth.uid()::text
  );

create policy "Users update own blobs"
  on storage.objects for update
  to authenticated
  using (
    bucket_id = 'clipboard-blobs'
    and (storage.foldername(name))[1] = auth.uid()::text
  )
  with check (
    bucket_id = 'clipboard-blobs'
    and (storage.foldername(name))[1] = auth.uid()::text
  );
