#!/usr/bin/env bash
# Whole-program figures on a private display (run through scripts/bench-desktop.sh):
# idle cost with an empty clipboard, resident memory with a stored history, and the time from a
# copy to its entry being on disk.
# Usage: desktop.sh <quillet> <seed tool> <idle seconds> <copies>
set -euo pipefail
quillet=$1 seed=$2 idle=$3 copies=$4
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
database="$XDG_DATA_HOME/quillet/history.sqlite3"

ticks() { # utime + stime of the process, in clock ticks
  awk '{print $14 + $15}' "/proc/$1/stat"
}
switches() { # context switches of all threads (each one a wakeup)
  cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {s += $2} END {print s}'
}
start() {
  /usr/bin/time -v "$quillet" >"$HOME/run.log" 2>&1 &
  for _ in $(seq 1 100); do
    "$quillet" toggle >/dev/null 2>&1 && "$quillet" toggle >/dev/null 2>&1 && break
    sleep 0.1
  done
  pid=$(pgrep -n -x quillet)
}
stop() {
  kill "$pid"
  wait 2>/dev/null || true
}

echo "== idle for ${idle} s, empty history and clipboard"
start
sleep 2
t0=$(ticks "$pid") s0=$(switches "$pid")
sleep "$idle"
t1=$(ticks "$pid") s1=$(switches "$pid")
hz=$(getconf CLK_TCK)
awk -v t="$((t1 - t0))" -v hz="$hz" -v s="$((s1 - s0))" -v d="$idle" \
  'BEGIN {printf "cpu %.3f %% of one core, %.1f wakeups/s\n", 100 * t / hz / d, s / d}'
stop

median() { sort -n | awk '{a[NR] = $1} END {printf "median %d ms, min %d ms, max %d ms (n=%d)", a[int((NR + 1) / 2)], a[1], a[NR], NR}'; }

echo "== start until \"quillet toggle\" answers, 10,000 stored entries"
"$seed" 10000 >/dev/null
starts=()
for _ in 1 2 3 4 5; do
  t0=$(date +%s%N)
  "$quillet" >"$HOME/start.log" 2>&1 &
  until "$quillet" toggle >/dev/null 2>&1; do :; done
  t1=$(date +%s%N)
  starts+=($(((t1 - t0) / 1000000)))
  pid=$(pgrep -n -x quillet)
  stop
done
echo "start->toggle $(printf '%s\n' "${starts[@]}" | median)"

echo "== resident memory after start with 10,000 stored entries"
start
sleep 2
echo "rss $(awk '/VmRSS/ {print $2, $3}' /proc/"$pid"/status) (after start)"
"$quillet" toggle
sleep 1
echo "rss $(awk '/VmRSS/ {print $2, $3}' /proc/"$pid"/status) (window shown)"

echo "== copy to stored entry, $copies copies"
samples=()
for i in $(seq 1 "$copies"); do
  text="bench copy $i $RANDOM"
  t0=$(date +%s%N)
  printf '%s' "$text" | xclip -selection clipboard
  # Committed means in the write-ahead log (or, after a checkpoint, in the database itself).
  until grep -aqs "$text" "$database-wal" "$database"; do sleep 0.005; done
  t1=$(date +%s%N)
  samples+=($(((t1 - t0) / 1000000)))
  sleep 0.$((RANDOM % 5))
done
echo "copy->disk $(printf '%s\n' "${samples[@]}" | median)"
stop
grep -E 'Maximum resident|Elapsed|Percent of CPU' "$HOME/run.log" | sed 's/^\s*/time -v: /'

echo "== resident memory after start with 100,000 stored entries"
"$seed" 100000 >/dev/null
start
sleep 3
echo "rss $(awk '/VmRSS/ {print $2, $3}' /proc/"$pid"/status) (after start)"
stop

echo "== a copy of 100 MB of text, empty history"
rm -f "$database" "$database-wal" "$database-shm"
start
rss0=$(awk '/VmRSS/ {print $2}' /proc/"$pid"/status)
big=$HOME/big.txt
python3 -c "import sys; sys.stdout.writelines('line %07d %s\n' % (i, 'x' * 87) for i in range(1000000))" >"$big"
t0=$(date +%s%N)
xclip -selection clipboard -i "$big"
until [ "$(stat -c %s "$database-wal" 2>/dev/null || echo 0)" -gt 100000000 ] ||
  [ "$(stat -c %s "$database" 2>/dev/null || echo 0)" -gt 100000000 ]; do sleep 0.02; done
t1=$(date +%s%N)
echo "stored after $(((t1 - t0) / 1000000)) ms ($(stat -c %s "$big") bytes)"
t2=$(date +%s%N)
"$quillet" toggle
t3=$(date +%s%N)
echo "toggle answered in $(((t3 - t2) / 1000000)) ms after the copy was stored"
sleep 2
echo "rss $(awk '/VmRSS/ {print $2, $3}' /proc/"$pid"/status) with the strip shown (before the copy: $rss0 kB)"
shot=${SHOT_DIR:-/tmp}/huge-copy.png
import -window root "$shot" 2>/dev/null && echo "screenshot $shot"
stop
grep -E 'Maximum resident' "$HOME/run.log" | sed 's/^\s*/time -v: /'
