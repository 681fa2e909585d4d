#!/usr/bin/env bash
# Enter in the strip to the text in another program's field, on a private display (run through
# scripts/bench-paste.sh): a peer window with a text field is active, each round copies a new
# entry, opens the strip with the global shortcut and presses Enter; the time runs from just
# before the Enter key is sent until the peer's field has changed (the peer stamps the change).
# Usage: paste.sh <quillet> <x11_peer> <paste_switch> <rounds>
set -euo pipefail
quillet=$1 peer=$2 pasteSwitch=$3 rounds=$4
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
visible() { xdotool search --onlyvisible --name '^Quillet$' >/dev/null 2>&1; }
wait_until() { for _ in $(seq 1 100); do "$@" && return 0; sleep 0.05; done; return 1; }
not() { ! "$@"; }

"$pasteSwitch" on
"$quillet" >"$HOME/quillet.log" 2>&1 &
qpid=$!
wait_until "$quillet" history >/dev/null
out=$HOME/field.out
"$peer" field peerfield >"$out" 2>&1 &
ppid=$!
wait_until grep -q '^ready' "$out"
xdotool search --onlyvisible --name '^Peer field peerfield$' windowactivate --sync >/dev/null

samples=()
for i in $(seq 1 "$rounds"); do
  text="bench paste $i $RANDOM"
  printf '%s' "$text" | xclip -selection clipboard
  wait_until bash -c "'$quillet' history --json | grep -q '$text'"
  xdotool key super+shift+t
  wait_until visible
  sleep 0.5 # the slide-in has ended
  t0=$(($(date +%s%N) / 1000))
  xdotool key Return
  wait_until grep -q "^text [0-9]* .*$text\$" "$out"
  t1=$(grep "^text [0-9]* .*$text\$" "$out" | head -n1 | awk '{print $2}')
  samples+=($(((t1 - t0) / 1000)))
  wait_until not visible
  sleep 0.3
done
printf '%s\n' "${samples[@]}" | sort -n |
  awk '{a[NR] = $1} END {printf "enter->text in field: median %d ms, min %d ms, max %d ms (n=%d)\n", a[int((NR + 1) / 2)], a[1], a[NR], NR}'
kill "$ppid" "$qpid"
wait 2>/dev/null || true
