#!/usr/bin/env bash
# The real program on a real display: one instance, the command line, the global shortcut and
# the stored history. Usage: desktop-e2e.sh <quillet binary> <screenshot folder>
set -uo pipefail
quillet=$1
shots=$2
mkdir -p "$shots"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
failures=0
check() { # description, then a command that must succeed
  local what=$1; shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failures=$((failures + 1)); fi
}
visible() { xdotool search --onlyvisible --name '^Quillet$' >/dev/null 2>&1; }
previewing() { xdotool search --onlyvisible --name '^Preview$' >/dev/null 2>&1; }
wait_until() { for _ in $(seq 1 50); do "$@" && return 0; sleep 0.1; done; return 1; }
not() { ! "$@"; }

"$quillet" toggle >/dev/null 2>&1; status=$?
check "toggle without a running instance exits 1" test "$status" -eq 1
"$quillet" bogus >/dev/null 2>&1; status=$?
check "an unknown command exits 2" test "$status" -eq 2
check "--help names the Wayland binding" bash -c "'$quillet' --help | grep -q 'quillet toggle'"
check "--version" bash -c "'$quillet' --version | grep -q '^quillet '"

"$quillet" >"$HOME/quillet.log" 2>&1 &
pid=$!
check "the program starts" wait_until bash -c "'$quillet' toggle >/dev/null 2>&1"
check "toggle shows the window" wait_until visible
check "a second start says it already runs" bash -c "'$quillet' | grep -q 'already running'"
check "the second start exits 0" "$quillet"
"$quillet" toggle
check "toggle again hides the window" wait_until not visible

printf 'copied on the desktop' | xclip -selection clipboard
check "a copy reaches the stored history" \
  wait_until bash -c "'$quillet' history --json | grep -q '\"text\": \"copied on the desktop\"'"
check "history prints the entry" bash -c "'$quillet' history | grep -q 'text .*copied on the desktop'"

xdotool key super+shift+t
check "the global shortcut shows the window" wait_until visible
sleep 0.5
import -window root "$shots/overlay.png"
xdotool key space
check "Space shows the card's preview" wait_until previewing
sleep 0.3
import -window root "$shots/overlay-preview.png"
xdotool key Escape
sleep 0.3
check "Escape closes the preview" wait_until not previewing
check "and leaves the strip" visible
"$quillet" settings
sleep 0.5
import -window root "$shots/settings.png"
# With sync off, nothing has needed encryption or the network: their libraries are loaded only
# when sync (or a remote picture) needs them.
maps="/proc/$pid/maps" # quillet runs quillet-desktop in its own process (exec)
check "without sync the encryption library is not loaded" \
  bash -c "test -r '$maps' && ! grep -q libcrypto '$maps'"
check "without sync the network libraries are not loaded" \
  bash -c "test -r '$maps' && ! grep -q -e libQt6Network -e quillet-network '$maps'"
"$quillet" toggle
sleep 0.5
check "toggle closes the settings and returns to the strip" wait_until visible
"$quillet" toggle
check "toggle then hides the strip" wait_until not visible

kill "$pid"
wait "$pid" 2>/dev/null
check "history works without the program" bash -c "'$quillet' history --json | grep -q 'copied on the desktop'"
if [ "$failures" -ne 0 ]; then cat "$HOME/quillet.log"; fi
exit "$failures"
