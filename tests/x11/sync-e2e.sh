#!/usr/bin/env bash
# Two real Quillet programs, each with its own HOME, keyring and X display, signed in to one
# local stack with one passphrase: a copy made with xclip on display A shows in
# `quillet history` on B, and `quillet sync --json` on both reads "synced" with two devices.
# Device A starts with a stored history, is killed with SIGKILL during its first bulk push and
# started again: every entry must end up in the backend.
# Usage: sync-e2e.sh <quillet> <sync_device> <quillet_localbase> <quillet_setup_sql>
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
email=two-devices@example.org
password=device-password
python3 "$here/sync_rest.py" create-user "$url" "$service" "$email" "$password" || exit 1

device() {
  "$root/tests/securestore/run-with-keyring.sh" "$here/run-with-display.sh" \
    "$here/sync-e2e-device.sh" "$1" "$quillet" "$device_setup" "$url" "$anon" "$email" \
    "$password" "one passphrase" "$shared" >"$shared/$1.out" 2>&1
  echo $? >"$shared/$1.status"
}
device A &
device B &
wait
cat "$shared/A.out" "$shared/B.out"
echo "exit statuses: A $(cat "$shared/A.status") B $(cat "$shared/B.status")"
[ "$(cat "$shared/A.status")" = 0 ] && [ "$(cat "$shared/B.status")" = 0 ]
