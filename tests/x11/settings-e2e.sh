#!/usr/bin/env bash
# The real program's settings screen against a local stack: `quillet settings` opens it, the
# keyboard turns sync on and types the project URL, publishable key, e-mail, password and passphrase
# into the real fields, and the status reaches "synced" with this device listed.
# Usage (inside run-with-keyring.sh and run-with-display.sh):
#   settings-e2e.sh <quillet> <url> <publishable key> <email> <password> <screenshot folder>
set -uo pipefail
quillet=$1 url=$2 anon=$3 email=$4 password=$5 shots=$6
mkdir -p "$shots"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
failures=0
check() {
  local what=$1; shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failures=$((failures + 1)); fi
}
wait_until() {
  local end=$((SECONDS + $1)); shift
  while [ $SECONDS -lt $end ]; do "$@" && return 0; sleep 0.2; done
  "$@"
}
visible() { xdotool search --onlyvisible --name '^Quillet$' >/dev/null 2>&1; }
status_is() { "$quillet" sync --json 2>/dev/null | grep -q "\"status\": \"$1\""; }
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
typed() { xdotool type --delay 15 -- "$1"; sleep 0.2; }

"$quillet" >"$HOME/quillet.log" 2>&1 &
pid=$!
check "the program starts" wait_until 20 "$quillet" sync
"$quillet" settings
check "quillet settings shows the window" wait_until 10 visible
xdotool search --onlyvisible --name '^Quillet$' windowactivate --sync 2>/dev/null
sleep 0.5
import -window root "$shots/settings-e2e-start.png"
# The keyboard starts at "Start at login": Tab to "Multi-device sync" and switch it on.
keys Tab space
check "sync switched on" wait_until 10 bash -c "'$quillet' sync --json | grep -q 'Configure a sync backend'"
# Backend, then the project URL and the publishable key.
keys Tab Tab
typed "$url"
keys Tab
typed "$anon"
# Save configuration, pairing text, use pairing text, then e-mail and password.
keys Tab Tab Tab Tab
typed "$email"
keys Tab
typed "$password"
keys Return
check "signed in; the passphrase is missing" \
  wait_until 20 bash -c "'$quillet' sync --json | grep -q 'Set an encryption passphrase'"
import -window root "$shots/settings-e2e-signed-in.png"
keys ctrl+2
typed "one passphrase"
keys Tab
typed "one passphrase"
keys Tab Tab space
check "status reads synced" wait_until 20 status_is synced
check "this device is listed" bash -c "'$quillet' sync | grep -q 'this device'"
check "the account is shown" bash -c "'$quillet' sync | grep -q '$email'"
keys ctrl+1
import -window root "$shots/settings-e2e-synced.png"
check "no secret in the log" bash -c "! grep -q -e '$password' -e 'one passphrase' -e '$anon' '$HOME/quillet.log'"
check "no secret in the preferences" bash -c "! grep -rq -e '$password' -e 'one passphrase' '$XDG_CONFIG_HOME/quillet'"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ $failures -eq 0 ] || tail -20 "$HOME/quillet.log"
exit $failures
