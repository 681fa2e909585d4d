#!/usr/bin/env bash
# The local stack's database enforces what a hosted project enforces: each user reaches only
# their own clips, boards, devices and blobs, as the API roles with the request's JWT claims; clips are in
# the realtime publication and their changes come out of a wal2json slot; data survives a restart.
# Usage: localbase-db-test.sh <quillet_setup_sql>
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
db="$here/tools/localbase/localbase-db.sh"
export QUILLET_SETUP_SQL=$1
dir=$(mktemp -d)
trap '"$db" stop "$dir" >/dev/null 2>&1; rm -rf "$dir"' EXIT
"$db" start "$dir" >/dev/null || { cat "$dir"/*.log; exit 1; }

failures=0
check() { # description, expected text (grep -E), then the output
  if grep -qE -- "$2" <<<"$3"; then echo "ok   - $1"; else
    echo "FAIL - $1"; echo "  expected /$2/ in:"; sed 's/^/    /' <<<"$3"; failures=$((failures + 1)); fi
}
succeeds() { # description, then the output, which must hold no error
  if ! grep -q 'ERROR' <<<"$2"; then echo "ok   - $1"; else
    echo "FAIL - $1"; sed 's/^/    /' <<<"$2"; failures=$((failures + 1)); fi
}
sql() { "$db" psql "$dir" -t -A -c "$1" 2>&1; }

# Nobody reaches the superuser over the network, nor through the socket as another local user.
port=$(cat "$dir/port")
check "no TCP listener" "could not connect|Connection refused" \
  "$(psql -X -h 127.0.0.1 -p "$port" -U postgres -c 'select 1' 2>&1)"
check "socket closed to other users" "Permission denied" \
  "$(cd / && runuser -u nobody -- psql -X -h "$dir/socket" -p "$port" -U postgres -c 'select 1' 2>&1)"
# Runs SQL as an API role with a JWT's claims, in one transaction, as the server will.
as() { # role, sub (may be empty), sql
  local claims="{\"role\":\"$1\"${2:+,\"sub\":\"$2\"}}"
  "$db" psql "$dir" -t -A -v ON_ERROR_STOP=1 <<SQL 2>&1
begin;
select set_config('request.jwt.claims', '$claims', true) \g /dev/null
set local role $1;
$3;
commit;
SQL
}

A=11111111-1111-4111-8111-111111111111
B=22222222-2222-4222-8222-222222222222
sql "insert into auth.users (id, email, encrypted_password) values
     ('$A', 'a@example.org', 'x'), ('$B', 'b@example.org', 'x')" >/dev/null

clip() { # id, user
  echo "insert into public.clips (id, user_id, origin_device_id, created_at, updated_at, type,
        ciphertext) values ('$1', '$2', 'dev', now(), now(), 'text', 'c2VjcmV0')"
}
check "auth.uid() reads the claims" "^$A$" "$(as authenticated "$A" "select auth.uid()")"
succeeds "a user writes an own clip" "$(as authenticated "$A" "$(clip c1 "$A")")"
check "a user cannot write a clip for another" \
  'ERROR:  new row violates row-level security policy for table "clips"' \
  "$(as authenticated "$A" "$(clip c2 "$B")")"
check "the owner sees the clip" "^c1$" "$(as authenticated "$A" "select id from public.clips")"
check "another user sees nothing" "^0$" "$(as authenticated "$B" "select count(*) from public.clips")"
check "anon is not granted the clips" "permission denied for table clips" \
  "$(as anon "" "select count(*) from public.clips")"
check "another user cannot delete it" "^0$" \
  "$(as authenticated "$B" "delete from public.clips where id = 'c1' returning 1" | grep -c 1)"
check "service_role is granted nothing by itself either" "permission denied for table clips" \
  "$(as service_role "" "select count(*) from public.clips")"
check "devices follow the same rule" \
  'ERROR:  new row violates row-level security policy for table "devices"' \
  "$(as authenticated "$A" "insert into public.devices values ('$B', 'd', now(), 'linux', '1')")"

blob() { # user folder
  echo "insert into storage.objects (bucket_id, name, owner) values ('clipboard-blobs', '$1/c1.bin', auth.uid())"
}
check "the blob bucket exists, private" "^clipboard-blobs\|f$" "$(sql "select id, public from storage.buckets")"
succeeds "a user stores a blob in the own folder" "$(as authenticated "$A" "$(blob "$A")")"
check "a user cannot store into another's folder" \
  'ERROR:  new row violates row-level security policy for table "objects"' \
  "$(as authenticated "$A" "$(blob "$B")")"
check "another user cannot see the blob" "^0$" \
  "$(as authenticated "$B" "select count(*) from storage.objects")"
check "storage.foldername" "^\{$A\}$" "$(sql "select storage.foldername('$A/c1.bin')")"

check "clips are published for realtime" "^public\|clips$" \
  "$(sql "select schemaname, tablename from pg_publication_tables where pubname = 'supabase_realtime'")"
sql "select pg_create_logical_replication_slot('quillet_test', 'wal2json')" >/dev/null
as authenticated "$A" "update public.clips set ciphertext = 'bmV3' where id = 'c1'" >/dev/null
check "changes come out of a wal2json slot" '"action":"U","schema":"public","table":"clips"' \
  "$(sql "select data from pg_logical_slot_get_changes('quillet_test', null, null, 'format-version', '2', 'include-transaction', 'false')" | tr -d ' ')"
sql "select pg_drop_replication_slot('quillet_test')" >/dev/null

succeeds "the app's setup SQL runs again on a prepared project" "$("$1" | "$db" psql "$dir" 2>&1)"
check "running it again keeps the clips" "^c1$" "$(as authenticated "$A" "select id from public.clips")"

# A project created today grants nothing by itself: the setup SQL of earlier versions, without
# grants, leaves the tables out of the API's reach, as the service answers it.
legacy=$(mktemp -d)
dir_main=$dir
trap '"$db" stop "$dir_main" >/dev/null 2>&1; "$db" stop "$legacy" >/dev/null 2>&1; rm -rf "$dir_main" "$legacy"' EXIT
QUILLET_SETUP_SQL_FILE="$(dirname "$0")/legacy-setup.sql" "$db" start "$legacy" >/dev/null ||
  { cat "$legacy"/*.log; exit 1; }
dir=$legacy
sql "insert into auth.users (id, email, encrypted_password) values ('$A', 'a@example.org', 'x')" >/dev/null
check "without grants a signed-in user is refused" "permission denied for table clips" \
  "$(as authenticated "$A" "select count(*) from public.clips")"
succeeds "the app's setup SQL runs on it" "$("$1" | "$db" psql "$dir" 2>&1)"
succeeds "and runs a second time" "$("$1" | "$db" psql "$dir" 2>&1)"
succeeds "then the user writes an own clip" "$(as authenticated "$A" "$(clip c9 "$A")")"
check "policies are not doubled" "^5$" \
  "$(sql "select count(*) from pg_policies where schemaname = 'public'")"
check "clips and boards are published once" "^2$" \
  "$(sql "select count(*) from pg_publication_tables where pubname = 'supabase_realtime'")"
dir=$dir_main

# A tombstone keeps no content and stays one; a write older than the stored one changes nothing;
# pruning tombstones moves the user's horizon, which only its user reads.
erase() { # id, user
  echo "insert into public.clips (id, user_id, origin_device_id, created_at, updated_at, type,
        ciphertext, blob_path, public_meta, erased_at) values ('$1', '$2', 'dev', now(), now(),
        'image', 'c2VjcmV0', '$2/$1', '{\"sourceApp\":\"x\"}', '2026-01-02T03:04:05Z')
        on conflict (id) do update set ciphertext = excluded.ciphertext,
        blob_path = excluded.blob_path, public_meta = excluded.public_meta,
        erased_at = excluded.erased_at, updated_at = excluded.updated_at"
}
succeeds "a user erases an own clip" "$(as authenticated "$A" "$(clip e1 "$A"); $(erase e1 "$A")")"
check "the tombstone has no content" "^\|\|\{\}\|t$" \
  "$(as authenticated "$A" "select ciphertext, blob_path, public_meta, erased_at is not null from public.clips where id = 'e1'")"
succeeds "writing it again is no error" "$(as authenticated "$A" "update public.clips set ciphertext = 'YmFjaw==', erased_at = null, updated_at = now() + interval '1 day' where id = 'e1'")"
check "and leaves it erased" "^\|t$" \
  "$(as authenticated "$A" "select ciphertext, erased_at is not null from public.clips where id = 'e1'")"
succeeds "an older write" "$(as authenticated "$A" "$(clip e2 "$A"); update public.clips set ciphertext = 'b2xk', updated_at = updated_at - interval '1 hour' where id = 'e2'")"
check "changes nothing" "^c2VjcmV0$" "$(as authenticated "$A" "select ciphertext from public.clips where id = 'e2'")"
succeeds "pruning deletes the tombstone" "$(as authenticated "$A" "delete from public.clips where user_id = '$A' and erased_at < now()")"
check "and moves the horizon to its erasure" "^2026-01-02 03:04:05\+00$" \
  "$(as authenticated "$A" "set local timezone = 'UTC'; select erased_before from public.clip_horizons")"
check "another user sees no horizon" "^0$" \
  "$(as authenticated "$B" "select count(*) from public.clip_horizons")"

# Boards follow the same rules: each user reaches only their own, a write older than the stored
# one changes nothing, a tombstone keeps no label and stays one; boards are published for realtime.
board() { # id, user, label, update time
  echo "insert into public.boards (id, user_id, label, color, sort_order, updated_at) values
        ('$1', '$2', '$3', 4293870660, 0, '$4') on conflict (id) do update set
        label = excluded.label, updated_at = excluded.updated_at, erased_at = excluded.erased_at"
}
label() { as authenticated "$A" "select label || '|' || color || '|' || (erased_at is not null)::text from public.boards where id = 'k1'"; }
succeeds "a user writes an own board" "$(as authenticated "$A" "$(board k1 "$A" Work 2026-01-02T00:00:00Z)")"
check "a user cannot write a board for another" \
  'ERROR:  new row violates row-level security policy for table "boards"' \
  "$(as authenticated "$A" "$(board k2 "$B" Theirs 2026-01-02T00:00:00Z)")"
check "another user sees no board" "^0$" "$(as authenticated "$B" "select count(*) from public.boards")"
check "anon is not granted the boards" "permission denied for table boards" \
  "$(as anon "" "select count(*) from public.boards")"
succeeds "an older rename" "$(as authenticated "$A" "$(board k1 "$A" Old 2026-01-01T00:00:00Z)")"
check "changes nothing" "^Work\|4293870660\|false$" "$(label)"
succeeds "a newer rename" "$(as authenticated "$A" "$(board k1 "$A" Job 2026-01-03T00:00:00Z)")"
check "takes its place" "^Job\|4293870660\|false$" "$(label)"
succeeds "a user deletes an own board" "$(as authenticated "$A" "update public.boards set erased_at = now(), updated_at = '2026-01-04T00:00:00Z' where id = 'k1'")"
check "the tombstone keeps no label nor colour" "^\|0\|true$" "$(label)"
succeeds "writing it again is no error" "$(as authenticated "$A" "$(board k1 "$A" Back 2026-02-01T00:00:00Z)")"
check "and leaves it erased" "^\|0\|true$" "$(label)"
check "boards are published for realtime" "^public\|boards$" \
  "$(sql "select schemaname, tablename from pg_publication_tables where pubname = 'supabase_realtime' and tablename = 'boards'")"

"$db" stop "$dir" >/dev/null
"$db" start "$dir" >/dev/null
check "data survives a restart" "^bmV3$" "$(as authenticated "$A" "select ciphertext from public.clips")"
exit "$failures"
