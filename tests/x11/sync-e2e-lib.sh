# shellcheck shell=bash disable=SC2034  # sets what the scripts that source it read
# Shared by the two-program sync scenarios (sync-e2e.sh, sync-erase-e2e.sh, sync-pins-e2e.sh)
# and their device scripts: sourced, it only defines functions.

# --- The scenario: one local stack, one account, two devices. ---

# Reads the scenario's arguments (<quillet> <sync_device> <quillet_localbase> <quillet_setup_sql>),
# starts the local stack and creates the account `email` on it. Sets here, root, quillet,
# device_setup, stack, shared, url, anon, service and password; the stack is stopped and both
# folders are removed on exit.
scenario_begin() {
  email=$1
  shift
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
  url=$(stack_field url)
  anon=$(stack_field publishable_key)
  service=$(stack_field service_key)
  password=device-password
  python3 "$here/sync_rest.py" create-user "$url" "$service" "$email" "$password" || exit 1
}
stack_field() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$info" "$1"; }

# Runs the device script $1 as A and as B at once, each in its own keyring session and X
# display, and prints what both said.
run_devices() {
  local script=$1
  device() {
    "$root/tests/securestore/run-with-keyring.sh" "$here/run-with-display.sh" \
      "$here/$script" "$1" "$quillet" "$device_setup" "$url" "$anon" "$email" \
      "$password" "one passphrase" "$shared" >"$shared/$1.out" 2>&1
    echo $? >"$shared/$1.status"
  }
  device A &
  device B &
  wait
  cat "$shared/A.out" "$shared/B.out"
}

# Runs a query on the stack's database and prints the rows unaligned, without headers.
sql() { "$root/tools/localbase/localbase-db.sh" psql "$stack" -tA -c "$1"; }

# Prints both devices' exit statuses; succeeds when both are 0.
devices_passed() {
  echo "exit statuses: A $(cat "$shared/A.status") B $(cat "$shared/B.status")"
  [ "$(cat "$shared/A.status")" = 0 ] && [ "$(cat "$shared/B.status")" = 0 ]
}

# --- A device: one program in its own HOME, keyring session and X display. ---

# Reads the device's arguments (role quillet device_setup url anon email password passphrase
# shared) and sets here, other (the other device's role) and failures.
device_begin() {
  here=$(cd "$(dirname "$0")" && pwd)
  role=$1 quillet=$2 device_setup=$3 url=$4 anon=$5 email=$6 password=$7 passphrase=$8 shared=$9
  other=B; [ "$role" = B ] && other=A
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
  failures=0
}
check() { # description, then a command that must succeed
  local what=$1; shift
  if "$@"; then echo "ok   - $role: $what"; else echo "FAIL - $role: $what"; failures=$((failures + 1)); fi
}
wait_until() { # seconds, then a command
  local end=$((SECONDS + $1)); shift
  while [ $SECONDS -lt $end ]; do "$@" && return 0; sleep 0.2; done
  "$@"
}
# Waits for the other device's mark $1 in the shared folder; without it the device gives up.
await() { wait_until 120 test -e "$shared/$1" || { echo "FAIL - $role: no $1"; exit 1; }; }
synced() { "$quillet" sync --json 2>/dev/null | grep -q '"status": "synced"'; }
nothing_pending() { "$quillet" sync --json 2>/dev/null | grep -q '"pending": 0'; }
visible() { xdotool search --onlyvisible --name '^Quillet$' >/dev/null 2>&1; }
# The program started (its window answers a toggle) and synced.
start() {
  "$quillet" >>"$HOME/quillet.log" 2>&1 &
  pid=$!
  wait_until 20 "$quillet" toggle >/dev/null 2>&1 && "$quillet" toggle >/dev/null 2>&1
  check "status reads synced" wait_until 60 synced
}
stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
# Ends the device: the program's last $1 log lines when a check failed, the failures as status.
device_end() {
  [ $failures -eq 0 ] || { echo "--- $role log"; tail -"$1" "$HOME/quillet.log"; }
  exit $failures
}
