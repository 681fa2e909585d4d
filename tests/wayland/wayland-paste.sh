#!/usr/bin/env bash
# The real program pastes into a Wayland program's text field (run inside run-in-root.sh): the
# field has the keyboard, the strip opens over it, a double click puts the second card back, and
# once the strip has gone the field receives the keystroke and the entry's text. wlroots (sway)
# takes the keys from the program's virtual keyboard, which also follows the window's app id for
# the terminal rules; KWin from its fake input, which it offers only to a program whose desktop
# entry asks for it (run-in-root.sh --application puts one in place); GNOME offers neither, and
# the program says so.
# Usage: wayland-paste.sh <quillet> <wayland_field> <paste_switch> <screenshot folder> [<desktop_peer>]
set -uo pipefail
quillet=$1 field=$2 pasteSwitch=$3 shots=$4 desktopPeer=${5:-}
failures=0
kind=${COMPOSITOR%%-*}
check() { # description, then a command that must succeed
  local what=$1; shift
  if "$@"; then echo "ok   - $COMPOSITOR: $what"; else echo "FAIL - $COMPOSITOR: $what"; failures=$((failures + 1)); fi
}
wait_until() { for _ in $(seq 1 100); do "$@" && return 0; sleep 0.1; done; return 1; }
wait_short() { for _ in $(seq 1 10); do "$@" && return 0; sleep 0.1; done; return 1; }
not() { ! "$@"; }
visible() { xdotool search --onlyvisible --name '^Quillet$' >/dev/null 2>&1; }
stored() { "$quillet" history --json | grep -q "\"text\": \"$1\""; }
copy() { timeout 10 wl-copy "$1"; wait_until stored "$1"; }
clipboard_is() { [ "$(timeout 5 wl-paste --no-newline 2>/dev/null)" = "$1" ]; }
mkdir -p "$shots"

pid=""
fieldPid=""
cleanup() {
  [ -n "$fieldPid" ] && kill "$fieldPid" 2>/dev/null
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
start_quillet() { # log file
  "$quillet" >"$1" 2>&1 &
  pid=$!
  wait_until bash -c "'$quillet' toggle >/dev/null 2>&1" && "$quillet" toggle
  wait_until not visible
}
stop_quillet() { kill "$pid"; wait "$pid" 2>/dev/null; pid=""; }
start_field() { # app id, report file
  : >"$2"
  "$field" "$1" >"$2" 2>"$2.err" &
  fieldPid=$!
  wait_until grep -q '^ready' "$2"
}
stop_field() { kill "$fieldPid"; wait "$fieldPid" 2>/dev/null; fieldPid=""; }
# Opens the strip over the field and puts the second card back with a double click, as
# wayland-e2e.sh does (the strip need not take the keyboard on these compositors).
put_back_second() {
  "$quillet" toggle
  if [ "$kind" = kwin ]; then
    # KWin 6.7, with the program's desktop entry installed, takes the keyboard back from the
    # strip a moment after it opens, which then hides: the keys go at once, again if they lost.
    local attempt
    for attempt in 1 2 3 4 5; do
      wait_until visible
      xdotool key Right Return
      wait_short clipboard_is "$1" && return
      echo "     $COMPOSITOR: the strip closed before the put-back (attempt $attempt)"
      visible || "$quillet" toggle
    done
    return
  fi
  wait_until visible && sleep 0.4
  local window
  window=$(xdotool search --onlyvisible --name '^Quillet$' | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # Cards are 168 px wide with a 10 px gap; the pointer arrives before the clicks.
  xdotool mousemove $((X + 15 + 178 + 84)) $((Y + HEIGHT / 2 + 30))
  sleep 0.3
  xdotool click 1
  sleep 0.3
  xdotool click --repeat 2 --delay 80 1
}
shot() { # the whole screen where the lane can take it
  case "$kind" in
    sway) grim "$shots/$1" ;;
    gnome) [ -n "$desktopPeer" ] && "$desktopPeer" screenshot "$shots/$1" ;;
  esac
}
"$pasteSwitch" on

if [ "$kind" = gnome ] || [ "$kind" = kwin ]; then
  start_quillet "$WORK/quillet.log"
  reason="GNOME does not let programs type into others"
  [ "$kind" = kwin ] && reason="KDE Plasma's Wayland session does not let Quillet type into other programs yet"
  check "the log gives the reason no program is typed into ($kind)" \
    grep -qF "Paste into the active window: unavailable; $reason" "$WORK/quillet.log"
  stop_quillet
  exit "$failures"
fi

start_quillet "$WORK/quillet.log"
case "$kind" in
  sway) means="through the compositor's virtual keyboard" ;;
esac
check "the log says the keys go $means" grep -q "Paste into the active window: $means" "$WORK/quillet.log"
copy "the older entry"
copy "the newer entry"

start_field quillet-test-field "$WORK/field.out"
check "the Wayland field has the keyboard" grep -q '^ready' "$WORK/field.out"
start=$(date +%s%N)
put_back_second "the older entry"
check "the strip hides" wait_until not visible
check "the Wayland field receives the second card's text" \
  wait_until grep -qx 'text the older entry' "$WORK/field.out"
echo "     $COMPOSITOR: pasted $((($(date +%s%N) - start) / 1000000)) ms after the strip opened"
check "the keystroke was Ctrl+V" grep -qx 'key Ctrl+V' "$WORK/field.out"
check "the clipboard holds the entry" clipboard_is "the older entry"
shot "paste-field-$COMPOSITOR.png"
stop_field

if [ "$kind" = sway ]; then
  # A terminal's app id takes Ctrl+Shift+V.
  start_field foot "$WORK/terminal.out"
  put_back_second "the newer entry"
  check "a terminal's app id receives Ctrl+Shift+V" wait_until grep -qx 'key Ctrl+Shift+V' "$WORK/terminal.out"
  stop_field
fi
[ "$failures" -ne 0 ] && { cat "$WORK/quillet.log"; cat "$WORK"/*.out "$WORK"/*.out.err 2>/dev/null; }
exit "$failures"
