#!/usr/bin/env bash
# The real program pastes into the window the user was typing in: a peer window with a text
# field is active, the global shortcut opens the strip, Right and Enter put the second card back
# and the field receives its text; a terminal-class window receives Ctrl+Shift+V; a window that
# closed meanwhile and the switch turned off get nothing, and the clipboard holds the entry.
# Usage: paste-e2e.sh <quillet> <x11_peer> <paste_switch> <screenshot folder>
set -uo pipefail
quillet=$1 peer=$2 pasteSwitch=$3 shots=$4
mkdir -p "$shots"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
failures=0
check() { # description, then a command that must succeed
  local what=$1; shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failures=$((failures + 1)); fi
}
visible() { xdotool search --onlyvisible --name '^Quillet$' >/dev/null 2>&1; }
wait_until() { for _ in $(seq 1 50); do "$@" && return 0; sleep 0.1; done; return 1; }
not() { ! "$@"; }
clipboard_is() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }
stored() { "$quillet" history --json | grep -q "\"text\": \"$1\""; }
copy() { printf '%s' "$1" | xclip -selection clipboard; wait_until stored "$1"; }

peers=()
# A peer window with a text field, of window class $1, reporting into $2; made active.
start_peer() {
  : >"$2"
  "$peer" field "$1" >"$2" 2>&1 &
  peers+=($!)
  wait_until grep -q '^ready' "$2"
  xdotool search --onlyvisible --name "^Peer field $1\$" windowactivate --sync >/dev/null 2>&1
  sleep 0.2
}
stop_peers() {
  for p in "${peers[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  peers=()
}
start_quillet() {
  "$quillet" >>"$HOME/quillet.log" 2>&1 &
  pid=$!
  wait_until bash -c "'$quillet' history >/dev/null 2>&1 && '$quillet' toggle >/dev/null 2>&1"
  "$quillet" toggle
  wait_until not visible
}
stop_quillet() { kill "$pid"; wait "$pid" 2>/dev/null; }
open_strip() { xdotool key super+shift+t; wait_until visible && sleep 0.4; }

"$pasteSwitch" on
start_quillet
copy "the older entry"
copy "the newer entry"

# A text field: Right selects the second card, Enter pastes it there.
start_peer peerfield "$HOME/field.out"
open_strip
check "the shortcut opens the strip over the peer" visible
xdotool key Right
sleep 0.3
import -window root "$shots/paste-selected-card.png"
xdotool key Return
check "the field receives the second card's text" \
  wait_until grep -q '^text [0-9]* the older entry$' "$HOME/field.out"
check "the strip is hidden" wait_until not visible
check "the clipboard holds the entry" clipboard_is "the older entry"
check "the keystroke was Ctrl+V" grep -qx 'key Ctrl+V' "$HOME/field.out"
stop_peers

# A terminal: Ctrl+Shift+V.
start_peer xterm "$HOME/terminal.out"
open_strip
xdotool key Return
check "a terminal-class window receives Ctrl+Shift+V" \
  wait_until grep -qx 'key Ctrl+Shift+V' "$HOME/terminal.out"
check "the clipboard holds the first card" clipboard_is "the newer entry"
stop_peers

# The window closes while the strip is open: nothing is sent to the window that has the keyboard
# afterwards, and the entry is kept.
start_peer bystander "$HOME/bystander.out"
start_peer gone "$HOME/gone.out"
open_strip
kill "${peers[1]}"
sleep 0.3
xdotool key Right Return
check "the strip hides" wait_until not visible
sleep 0.6
check "the window left behind receives nothing" not grep -q '^key\|^text' "$HOME/bystander.out"
check "the clipboard holds the entry" clipboard_is "the older entry"
check "the program still runs" kill -0 "$pid"
stop_peers
stop_quillet

# The switch off: nothing typed, the entry on the clipboard.
"$pasteSwitch" off
start_quillet
start_peer peerfield "$HOME/off.out"
open_strip
xdotool key Right Return
check "the strip hides (switch off)" wait_until not visible
sleep 0.6
check "nothing is typed with the switch off" not grep -q '^key\|^text' "$HOME/off.out"
check "the clipboard holds the entry (switch off)" clipboard_is "the older entry"
stop_peers
stop_quillet

if [ "$failures" -ne 0 ]; then cat "$HOME/quillet.log"; fi
exit "$failures"
