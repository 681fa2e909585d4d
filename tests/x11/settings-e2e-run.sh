#!/usr/bin/env bash
# Starts a local stack with one user, then settings-e2e.sh in a keyring session on a display.
# Usage: settings-e2e-run.sh <quillet> <quillet_localbase> <quillet_setup_sql> <screenshots>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export QUILLET_LOCALBASE=$2 QUILLET_SETUP_SQL=$3
stack=$(mktemp -d)
trap '"$root/tools/localbase/localbase.sh" stop "$stack" >/dev/null 2>&1; rm -rf "$stack"' EXIT
info=$("$root/tools/localbase/localbase.sh" start "$stack" | tail -n1) || { echo "no stack"; exit 1; }
field() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$info" "$1"; }
url=$(field url)
python3 "$here/sync_rest.py" create-user "$url" "$(field service_key)" typed@example.org \
  typed-password || exit 1
"$root/tests/securestore/run-with-keyring.sh" "$here/run-with-display.sh" \
  "$here/settings-e2e.sh" "$1" "$url" "$(field publishable_key)" typed@example.org typed-password "$4"
