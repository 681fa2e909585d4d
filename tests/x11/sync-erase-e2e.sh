#!/usr/bin/env bash
# An erase holds everywhere, with two real Quillet programs (each with its own HOME, keyring and
# X display) on one local stack: B copies a text and a picture, A deletes both cards from the
# strip with the keyboard (Menu, Down, Enter). They leave B, stay gone on A after B's next copy
# and after A's restart, and the service keeps no content of them (their rows are tombstones,
# the picture's blob is deleted). B is stopped while A deletes an entry that B holds: B drops it
# when it starts again. The erased text copied again on B is a new entry that reaches A.
# Usage: sync-erase-e2e.sh <quillet> <sync_device> <quillet_localbase> <quillet_setup_sql>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
quillet=$1
device_setup=$2
export QUILLET_LOCALBASE=$3 QUILLET_SETUP_SQL=$4
stack=$(mktemp -d)
shared=$(mktemp -d)
chmod 777 "$shared"
trap '"$root/tools/localbase/localbase.sh" stop "$stack" >/dev/null 2>&1; rm -rf "$stack" "$shared"' EXIT
info=$("$root/tools/localbase/localbase.sh" start "$stack" | tail -n1) || { echo "no stack"; exit 1; }
field() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$info" "$1"; }
url=$(field url)
anon=$(field publishable_key)
service=$(field service_key)
email=erase-devices@example.org
password=device-password
python3 "$here/sync_rest.py" create-user "$url" "$service" "$email" "$password" || exit 1

device() {
  "$root/tests/securestore/run-with-keyring.sh" "$here/run-with-display.sh" \
    "$here/sync-erase-device.sh" "$1" "$quillet" "$device_setup" "$url" "$anon" "$email" \
    "$password" "one passphrase" "$shared" >"$shared/$1.out" 2>&1
  echo $? >"$shared/$1.status"
}
device A &
device B &
wait
cat "$shared/A.out" "$shared/B.out"

# What the service keeps of the erased entries: tombstones without content, no blob.
failures=0
sql() { "$root/tools/localbase/localbase-db.sh" psql "$stack" -tA -c "$1"; }
for name in text image offline; do
  id=$(cat "$shared/$name.id" 2>/dev/null)
  row=$(sql "select (erased_at is not null)::text || ' ' || length(ciphertext) || ' ' ||
             coalesce(blob_path, '-') from public.clips where id = '$id'")
  if [ -n "$id" ] && [ "$row" = "true 0 -" ]; then
    echo "ok   - service: the $name entry is a tombstone without content"
  else
    echo "FAIL - service: the $name entry's row reads '$row'"; failures=$((failures + 1))
  fi
done
image=$(cat "$shared/image.id" 2>/dev/null)
objects=$(sql "select count(*) from storage.objects where name like '%/$image'")
files=$(find "$stack/storage" -name "$image" 2>/dev/null | wc -l)
if [ -n "$image" ] && [ "$objects" = 0 ] && [ "$files" = 0 ]; then
  echo "ok   - service: the picture's blob is deleted"
else
  echo "FAIL - service: the picture's blob stays ($objects objects, $files files)"
  failures=$((failures + 1))
fi
echo "exit statuses: A $(cat "$shared/A.status") B $(cat "$shared/B.status")"
[ "$(cat "$shared/A.status")" = 0 ] && [ "$(cat "$shared/B.status")" = 0 ] && [ $failures = 0 ]
