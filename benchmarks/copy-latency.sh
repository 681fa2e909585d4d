#!/usr/bin/env bash
# The time from a copy made by another program to its entry being committed to the history
# database, as a median: with wl-copy on a Wayland session (run inside
# tests/wayland/run-compositor.sh) or xclip on an X display.
# Usage: copy-latency.sh <quillet> wl-copy|xclip <copies>
set -euo pipefail
quillet=$1 tool=$2 copies=$3
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
database="$XDG_DATA_HOME/quillet/history.sqlite3"

"$quillet" >"$HOME/copy-latency.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  "$quillet" toggle >/dev/null 2>&1 && "$quillet" toggle >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 1
switches() { cat /proc/"$pid"/task/*/status | awk '/ctxt_switches/ {s += $2} END {print s}'; }
s0=$(switches)
sleep 10
echo "idle: $(( ($(switches) - s0) / 10 )) wakeups/s (10 s, empty clipboard)"

copy() {
  if [ "$tool" = wl-copy ]; then wl-copy "$1"; else printf '%s' "$1" | xclip -selection clipboard; fi
}
samples=() tools=() after=()
for i in $(seq 1 "$copies"); do
  text="latency copy $i $RANDOM"
  t0=$(date +%s%N)
  copy "$text"
  tools+=($((($(date +%s%N) - t0) / 100000)))
  # Committed means in the write-ahead log (or, after a checkpoint, in the database itself).
  until grep -aqs "$text" "$database-wal" "$database"; do sleep 0.002; done
  t1=$(date +%s%N)
  samples+=($(((t1 - t0) / 100000)))
  after+=($(((t1 - t0) / 100000 - tools[-1])))
  sleep 0.$((RANDOM % 5))
done
grep -m1 '^Clipboard:' "$HOME/copy-latency.log" || true
median() { # label, then samples in tenths of a millisecond
  local label=$1; shift
  printf '%s\n' "$@" | sort -n | awk -v label="$label" '{a[NR] = $1}
    END {printf "%s: median %.1f ms, min %.1f ms, max %.1f ms (n=%d)\n",
         label, a[int((NR + 1) / 2)] / 10, a[1] / 10, a[NR] / 10, NR}'
}
median "$tool -> stored entry" "${samples[@]}"
median "$tool itself (until it returns)" "${tools[@]}"
median "from $tool's return to the stored entry" "${after[@]}"
