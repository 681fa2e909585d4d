#!/usr/bin/env bash
# Started outside a desktop session (over SSH, from a service) the program says that it needs
# one and exits with status 1, without Qt's abort; the verbs that need no display still work.
set -euo pipefail
quillet=${1:?quillet program}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/run"
bare=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$tmp/run"
  HOME="$tmp" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config")
status=0
out=$("${bare[@]}" timeout 20 "$quillet" 2>&1) || status=$?
echo "$out"
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; exit 1; }
grep -q "needs a desktop session" <<<"$out" || { echo "no clear message"; exit 1; }
! grep -qi "qt.qpa\|core dumped\|Aborted" <<<"$out" || { echo "Qt's abort"; exit 1; }
# The display-less verbs: the (empty) history prints, and the requests to a running instance
# say that none runs.
"${bare[@]}" timeout 20 "$quillet" history --json >"$tmp/history" 2>&1 ||
  { cat "$tmp/history"; echo "history failed"; exit 1; }
grep -q '^\[' "$tmp/history" || { cat "$tmp/history"; echo "no list"; exit 1; }
status=0
out=$("${bare[@]}" timeout 20 "$quillet" toggle 2>&1) || status=$?
echo "$out"
[ "$status" -eq 1 ] && grep -q "not running" <<<"$out" || { echo "toggle: $status"; exit 1; }
echo "ok"
