#!/usr/bin/env bash
# Pins and boards reach the other device, with two real Quillet programs (each with its own
# HOME, keyring and X display) on one local stack: B copies a text; A pins it from the keyboard
# to a new board (Menu, Enter, the board's name, Enter) and renames the board from its chip's
# menu; both reach B. B is stopped; A unpins the entry and renames the board again; B, started
# again, has both. The service holds the board with its last name.
# Usage: sync-pins-e2e.sh <quillet> <sync_device> <quillet_localbase> <quillet_setup_sql>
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
email=pin-devices@example.org
password=device-password
python3 "$here/sync_rest.py" create-user "$url" "$service" "$email" "$password" || exit 1

device() {
  "$root/tests/securestore/run-with-keyring.sh" "$here/run-with-display.sh" \
    "$here/sync-pins-device.sh" "$1" "$quillet" "$device_setup" "$url" "$anon" "$email" \
    "$password" "one passphrase" "$shared" >"$shared/$1.out" 2>&1
  echo $? >"$shared/$1.status"
}
device A &
device B &
wait
cat "$shared/A.out" "$shared/B.out"

failures=0
sql() { "$root/tools/localbase/localbase-db.sh" psql "$stack" -tA -c "$1"; }
last=$(cat "$shared/label2" 2>/dev/null)
row=$(sql "select label || '|' || (erased_at is null)::text from public.boards")
if [ -n "$last" ] && [ "$row" = "$last|true" ]; then
  echo "ok   - service: the board is held with its last name"
else
  echo "FAIL - service: the boards read '$row'"; failures=$((failures + 1))
fi
echo "exit statuses: A $(cat "$shared/A.status") B $(cat "$shared/B.status")"
[ "$(cat "$shared/A.status")" = 0 ] && [ "$(cat "$shared/B.status")" = 0 ] && [ $failures = 0 ]
