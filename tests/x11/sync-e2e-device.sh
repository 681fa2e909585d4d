#!/usr/bin/env bash
# One device of sync-e2e.sh, inside its own keyring session and X display.
set -uo pipefail
. "$(dirname "$0")/sync-e2e-lib.sh"
device_begin "$@"
devices() { "$quillet" sync --json | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["devices"]))'; }
entries=0
[ "$role" = A ] && entries=3000
check "signed in and configured" "$device_setup" "$url" "$anon" "$email" "$password" "$passphrase" $entries

"$quillet" >"$HOME/quillet.log" 2>&1 &
pid=$!
if [ "$role" = A ]; then
  # Killed while its first connection pushes the stored history, then started again.
  wait_until 20 "$quillet" toggle >/dev/null 2>&1
  "$quillet" toggle >/dev/null 2>&1
  sleep 0.$((RANDOM % 9 + 1))
  kill -9 "$pid"
  wait "$pid" 2>/dev/null
  "$quillet" >>"$HOME/quillet.log" 2>&1 &
  pid=$!
fi
check "status reads synced" wait_until 60 synced
touch "$shared/$role.synced"
check "the other device is up" wait_until 60 test -e "$shared/$other.synced"

if [ "$role" = A ]; then
  check "every stored entry reached the backend" \
    python3 "$here/sync_rest.py" count-seeded "$url" "$anon" "$email" "$password" 3000
  printf 'copied on display A' | xclip -selection clipboard
else
  check "A's copy shows in B's history" wait_until 30 \
    bash -c "'$quillet' history --json | grep -q 'copied on display A'"
  check "history prints it" bash -c "'$quillet' history | grep -q 'copied on display A'"
fi
check "two devices listed" wait_until 30 bash -c "[ \"\$('$quillet' sync --json | python3 -c 'import json,sys; print(len(json.load(sys.stdin)[\"devices\"]))')\" = 2 ]"
check "sync prints the account" bash -c "'$quillet' sync | grep -q '$email'"
"$quillet" sync --json
touch "$shared/$role.done"
wait_until 60 test -e "$shared/$other.done"
stop
device_end 20
