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

# One process runs the copies and watches the database, so that the watching itself forks
# nothing while the program works.
python3 - "$tool" "$copies" "$database" >"$HOME/samples.txt" <<'PY'
import os, random, subprocess, sys, time
tool, copies, database = sys.argv[1], int(sys.argv[2]), sys.argv[3]
def stored(text):
    for path in (database + "-wal", database):
        try:
            with open(path, "rb") as f:
                if text.encode() in f.read():
                    return True
        except OSError:
            pass
    return False
for i in range(copies):
    text = "latency copy %d %d" % (i, random.randrange(1 << 30))
    t0 = time.monotonic_ns()
    if tool == "wl-copy":
        subprocess.run(["wl-copy", text], check=True)
    else:
        subprocess.run(["xclip", "-selection", "clipboard"], input=text.encode(), check=True)
    t1 = time.monotonic_ns()
    # Committed means in the write-ahead log (or, after a checkpoint, in the database itself).
    while not stored(text):
        time.sleep(0.001)
    t2 = time.monotonic_ns()
    print((t2 - t0) // 100000, (t1 - t0) // 100000, (t2 - t1) // 100000)
    time.sleep(random.randrange(5) / 10)
PY
grep -m1 '^Clipboard:' "$HOME/copy-latency.log" || true
median() { # label, then samples in tenths of a millisecond
  local label=$1; shift
  printf '%s\n' "$@" | sort -n | awk -v label="$label" '{a[NR] = $1}
    END {printf "%s: median %.1f ms, min %.1f ms, max %.1f ms (n=%d)\n",
         label, a[int((NR + 1) / 2)] / 10, a[1] / 10, a[NR] / 10, NR}'
}
median "$tool -> stored entry" $(awk '{print $1}' "$HOME/samples.txt")
median "$tool itself (until it returns)" $(awk '{print $2}' "$HOME/samples.txt")
median "from $tool's return to the stored entry" $(awk '{print $3}' "$HOME/samples.txt")
