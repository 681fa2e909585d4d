#!/usr/bin/env bash
# An erase holds everywhere, with two real Quillet programs (each with its own HOME, keyring and
# X display) on one local stack: B copies a text and a picture, A deletes both cards from the
# strip with the keyboard (Menu, End, Enter). They leave B, stay gone on A after B's next copy
# and after A's restart, and the service keeps no content of them (their rows are tombstones,
# the picture's blob is deleted). B is stopped while A deletes an entry that B holds: B drops it
# when it starts again. The erased text copied again on B is a new entry that reaches A.
# Usage: sync-erase-e2e.sh <quillet> <sync_device> <quillet_localbase> <quillet_setup_sql>
set -uo pipefail
. "$(dirname "$0")/sync-e2e-lib.sh"
scenario_begin erase-devices@example.org "$@"
run_devices sync-erase-device.sh

# What the service keeps of the erased entries: tombstones without content, no blob.
failures=0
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
devices_passed && [ $failures = 0 ]
