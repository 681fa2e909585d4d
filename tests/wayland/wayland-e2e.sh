#!/usr/bin/env bash
# The real program on a Wayland session (run inside run-compositor.sh): what Wayland programs
# copy is captured, secrets are not, an entry put back reaches Wayland and X11 programs, and a
# large copy does not stall the program. Without the data-control protocols (weston) the program
# falls back to X11 and says so.
# Usage: wayland-e2e.sh <quillet> <wayland_peer> <screenshot folder>
set -uo pipefail
quillet=$1
peer=$2
shots=$3
failures=0
check() { # description, then a command that must succeed
  local what=$1; shift
  if "$@"; then echo "ok   - $COMPOSITOR: $what"; else echo "FAIL - $COMPOSITOR: $what"; failures=$((failures + 1)); fi
}
wait_until() { for _ in $(seq 1 100); do "$@" && return 0; sleep 0.1; done; return 1; }
wait_long() { for _ in $(seq 1 60); do "$@" && return 0; sleep 0.5; done; return 1; }
entries() { "$quillet" history --json | python3 -c "import json,sys; print(len(json.load(sys.stdin)))"; }
visible() { xdotool search --onlyvisible --name '^Quillet$' >/dev/null 2>&1; }
not() { ! "$@"; }
# history_has <python expression over the entry e>: some stored entry matches.
history_has() {
  "$quillet" history --json | python3 -c "
import json, sys
entries = json.load(sys.stdin)
sys.exit(0 if any($1 for e in entries) else 1)"
}
shot() { # the whole output where the compositor lets grim read it, else the strip's X11 window
  if [ "$COMPOSITOR" = sway ]; then
    grim "$shots/$1"
  else
    import -window "$(xdotool search --onlyvisible --name '^Quillet$' | head -n1)" "$shots/$1"
  fi
}

mkdir -p "$shots"
"$quillet" >"$WORK/quillet.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null' EXIT
check "the program starts" wait_until bash -c "'$quillet' toggle >/dev/null 2>&1"
check "toggle shows the window" wait_until visible
"$quillet" toggle
check "toggle hides it again" wait_until not visible

if [ "$COMPOSITOR" = weston ]; then
  check "the log names the X11 fallback and why" \
    grep -q 'Clipboard: X11 through XWayland, because the compositor offers neither' "$WORK/quillet.log"
  check "the notice says copies from Wayland programs may be missed" \
    grep -q 'copies made in Wayland programs may be missed' "$WORK/quillet.log"
  # (weston 10 itself crashes when an X11 program copies, so no copy is made here.)
  "$quillet" toggle
  check "the strip opens" wait_until visible
  sleep 0.6
  shot "strip-$COMPOSITOR.png"
  "$quillet" toggle
  [ "$failures" -ne 0 ] && cat "$WORK/quillet.log"
  exit "$failures"
fi

check "the log names the Wayland channel" grep -q 'Clipboard: Wayland (' "$WORK/quillet.log"

wl-copy 'first text from a Wayland program'
check "wl-copy of a text is captured" \
  wait_until history_has "e['type'] == 'text' and e.get('text') == 'first text from a Wayland program'"
wl-copy 'https://example.org/wayland?x=1'
check "wl-copy of a link is captured as a link" \
  wait_until history_has "e['type'] == 'link' and e.get('url') == 'https://example.org/wayland?x=1'"

convert -size 64x48 gradient:blue-yellow "$WORK/copied.png"
wl-copy --type image/png <"$WORK/copied.png"
check "wl-copy of a PNG is captured" wait_until history_has "e['type'] == 'image'"
image=$("$quillet" history --json | python3 -c "
import json, sys
print(next(e['imageUrl'] for e in json.load(sys.stdin) if e['type'] == 'image'))")
check "the stored image has the copied bytes" cmp -s "$image" "$WORK/copied.png"
check "the image entry tells its size" history_has "e['type'] == 'image' and e.get('metadata') == '64 x 48'"
convert "$WORK/copied.png" "$WORK/copied.jpg"
wl-copy --type image/jpeg <"$WORK/copied.jpg"
check "a JPEG is captured and stored as PNG" wait_until history_has \
  "e['type'] == 'image' and e['imageUrl'] != '$image' and open(e['imageUrl'], 'rb').read(8) == b'\\x89PNG\\r\\n\\x1a\\n'"

# A password manager's copy, once without and once with the hint.
printf 'offered without the hint' >"$WORK/plain.txt"
"$peer" "text/plain;charset=utf-8=$WORK/plain.txt" &
check "a copy offered by the test peer is captured" \
  wait_until history_has "e.get('text') == 'offered without the hint'"
printf 'hunter2-from-the-password-manager' >"$WORK/secret.txt"
printf 'secret' >"$WORK/hint.txt"
"$peer" "text/plain;charset=utf-8=$WORK/secret.txt" "x-kde-passwordManagerHint=$WORK/hint.txt" &
wait_until bash -c "[ \"\$(wl-paste --no-newline 2>/dev/null)\" = hunter2-from-the-password-manager ]"
sleep 0.5
wl-copy 'copied after the secret'
check "the copy after the secret is captured" \
  wait_until history_has "e.get('text') == 'copied after the secret'"
check "the secret-hinted text is not kept" not history_has "'hunter2' in (e.get('text') or '')"

if [ "$COMPOSITOR" = sway ]; then
  # A Wayland program in front: its app id is the entry's source.
  weston-flower >/dev/null 2>&1 &
  flower=$!
  wait_until bash -c "swaymsg -t get_tree | grep -q '\"focused\": true, *\"' || swaymsg -t get_tree | grep -q weston-flower"
  sleep 0.5
  app=$(swaymsg -t get_tree | python3 -c "
import json, sys
def walk(n):
    if n.get('focused') and n.get('app_id'): print(n['app_id'])
    for c in n.get('nodes', []) + n.get('floating_nodes', []): walk(c)
walk(json.load(sys.stdin))")
  wl-copy 'copied with a Wayland program in front'
  check "the source app is the focused Wayland program ($app)" \
    wait_until history_has "e.get('text') == 'copied with a Wayland program in front' and e['sourceApp'] == '$app' and '$app' != ''"
  kill $flower 2>/dev/null
fi

# Put an older entry back: double-click its card on the strip.
before=$(entries)
"$quillet" toggle
check "the strip opens" wait_until visible
sleep 0.6
shot "strip-$COMPOSITOR.png"
window=$(xdotool search --onlyvisible --name '^Quillet$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$window")"
# Cards (168 px and a 10 px gap) run left to right in the history's order, newest first.
pos=$("$quillet" history --json | python3 -c "
import json, sys
print([e['type'] for e in json.load(sys.stdin)].index('link'))")
xdotool mousemove $((X + 15 + pos * 178 + 84)) $((Y + HEIGHT / 2 + 30)) click --repeat 2 --delay 80 1
check "the strip hides after the paste-back" wait_until not visible
check "wl-paste returns the entry put back" \
  wait_until bash -c "[ \"\$(wl-paste --no-newline 2>/dev/null)\" = 'https://example.org/wayland?x=1' ]"
# An X11 program in front (KWin hands the clipboard to XWayland only then) reads it too.
xmessage -geometry 300x100+100+100 -title 'an X11 program' 'paste here' &
xmsg=$!
wait_until xdotool search --onlyvisible --name '^an X11 program$' >/dev/null
xdotool search --onlyvisible --name '^an X11 program$' windowactivate 2>/dev/null
check "an X11 program reads it too" \
  wait_until bash -c "[ \"\$(xclip -o -selection clipboard 2>/dev/null)\" = 'https://example.org/wayland?x=1' ]"
kill $xmsg 2>/dev/null
sleep 1
check "the paste-back adds no entry" test "$(entries)" -eq "$before"

# 50 MB of text: captured while the program keeps answering. The transfer itself runs in steps
# between other work; turning 50 MB into an entry afterwards holds the loop for a moment (about a
# second of CPU), so the bound is generous for busy machines.
head -c 37500000 /dev/urandom | base64 -w0 >"$WORK/large.txt"
wl-copy <"$WORK/large.txt" &
slow=0
for _ in $(seq 1 10); do
  t0=$(date +%s%N)
  timeout 10 "$quillet" toggle >/dev/null 2>&1 || slow=$((slow + 1))
  t1=$(date +%s%N)
  echo "     toggle answered in $(((t1 - t0) / 1000000)) ms"
  sleep 0.2
done
check "toggle keeps answering during the large capture" test "$slow" -eq 0
check "the 50 MB copy is captured" \
  wait_long history_has "e.get('metadata') == '50,000,000 characters'"
visible && "$quillet" toggle

[ "$failures" -ne 0 ] && cat "$WORK/quillet.log"
exit "$failures"
