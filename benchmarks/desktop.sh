#!/usr/bin/env bash
# Whole-program figures on a private display (run through scripts/bench-desktop.sh), side by side
# with CopyQ (Debian's copyq) where both programs can be measured the same way, then Quillet alone
# at larger sizes. Every figure of a pair comes from the same run on the same machine.
# Usage: desktop.sh <quillet> <seed tool> <idle seconds> <copies>
set -euo pipefail
quillet=$1 seed=$2 idle=$3 copies=$4
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export COPYQ_SETTINGS_PATH="$HOME/copyq-settings"
database="$XDG_DATA_HOME/quillet/history.sqlite3"
peer=$(command -v copyq || true)

# Sets the named variable to the time in nanoseconds, read by the shell itself: `date`, or any
# command substitution, would add a process start to every figure.
stamp() { local t=${EPOCHREALTIME/./}; printf -v "$1" '%s' $((t * 1000)); }
ms() { echo $((($2 - $1) / 1000000)); }
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
range() { sort -n | awk '{a[NR] = $1} END {printf "%s–%s", a[1], a[NR]}'; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; } # utime + stime, in clock ticks
# Context switches of every thread (each one a wakeup), by thread id: threads that end during the
# interval take their counts with them, so deltas are summed over the threads seen at its end.
switches() { for t in /proc/"$1"/task/*; do echo "${t##*/} $(awk '/ctxt_switches/ {s += $2} END {print s}' "$t/status")"; done; }
wakeups() { # before-snapshot after-snapshot
  awk 'NR == FNR {before[$1] = $2; next} {s += $2 - ($1 in before ? before[$1] : 0)} END {print s}' "$1" "$2"
}
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
mb() { awk '{printf "%.1f", $1 / 1024}'; } # kB in, MB out
private() { awk '/^Private_(Clean|Dirty)/ {s += $2} END {print s}' "/proc/$1/smaps_rollup"; }
row() { # figure, quillet, copyq (numbers, lower is better), unit
  if [ -n "$3" ] && [ "$3" != 0 ]; then
    printf '| %s | %s %s | %s %s | %s |\n' "$1" "$2" "$4" "$3" "$4" "$(awk -v a="$2" -v b="$3" 'BEGIN {printf "%.2f", a / b}')"
  else
    printf '| %s | %s %s | %s | |\n' "$1" "$2" "$4" "${3:-n/a}"
  fi
}

# Quillet: the command program execs the desktop program, so the started pid is the program's.
q_start() { "$quillet" >>"$HOME/quillet.log" 2>&1 & qpid=$!; }
# The polls pause 5 ms between tries so that they do not take a core from the starting program.
# Ready once the strip has been shown (the first toggle that answers); q_hide slides it away again,
# outside the timed part (the slide takes a quarter of a second).
q_ready() { until "$quillet" toggle >/dev/null 2>&1; do sleep 0.005; done; }
q_hide() { "$quillet" toggle >/dev/null; }
# Ready without showing the strip (for memory after start): the status request answers once the
# program has started.
q_quiet_ready() { until "$quillet" sync --json >/dev/null 2>&1; do sleep 0.005; done; }
q_stop() { kill "$qpid" 2>/dev/null || true; wait "$qpid" 2>/dev/null || true; }
# A first start after seeding reads the database whole and then writes the snapshot beside
# it, which every later start reads instead: timed once, then waited for, outside the figures.
q_first_start() {
  local t0 t1
  rm -f "$database-snapshot"
  stamp t0; q_start; q_ready; stamp t1; q_hide
  for _ in $(seq 200); do [ -f "$database-snapshot" ] && break; sleep 0.1; done
  q_stop
  echo "first start after seeding (no snapshot yet): $(ms "$t0" "$t1") ms; snapshot $([ -f "$database-snapshot" ] && echo written || echo "NOT written")"
}
c_start() { copyq >>"$HOME/copyq.log" 2>&1 & cpid=$!; }
c_ready() { until copyq count >/dev/null 2>&1; do sleep 0.005; done; }
c_stop() { kill "$cpid" 2>/dev/null || true; wait "$cpid" 2>/dev/null || true; }

echo "== seeding 10,000 entries into both programs"
"$seed" 10000 >/dev/null
if [ -n "$peer" ]; then
  c_start
  c_ready
  copyq config maxitems 20000 >/dev/null
  # The same texts, oldest added first so that both lists show the same order.
  "$quillet" history --json | python3 -c '
import json, sys
items = [i for i in json.load(sys.stdin) if i.get("text")]
sys.stdout.write("".join(i["text"] + "\0" for i in reversed(items)))' >"$HOME/texts"
  xargs -0 -n 200 copyq add <"$HOME/texts"
  echo "CopyQ holds $(copyq count) entries ($(tr -cd '\0' <"$HOME/texts" | wc -c) texts of Quillet's)"
  c_stop
else
  echo "copyq is not installed (apt-get install copyq): Quillet's figures only"
fi

q_first_start
echo
echo "| figure | Quillet | CopyQ | ratio |"
echo "|---|---|---|---|"

q=() c=()
for _ in 1 2 3 4 5 6 7; do
  stamp t0; q_start; q_ready; stamp t1; q+=("$(ms "$t0" "$t1")"); q_hide; q_stop
  if [ -n "$peer" ]; then stamp t0; c_start; c_ready; stamp t1; c+=("$(ms "$t0" "$t1")"); c_stop; fi
done
row "start until ready, 10,000 entries (median of 7; \`quillet toggle\` / \`copyq count\` answers)" \
  "$(printf '%s\n' "${q[@]}" | median)" "$( [ -n "$peer" ] && printf '%s\n' "${c[@]}" | median)" ms

q_start; q_quiet_ready
[ -n "$peer" ] && { c_start; c_ready; }
sleep 3
row "resident memory after start" "$(rss "$qpid" | mb)" "$([ -n "$peer" ] && rss "$cpid" | mb)" MB
row "private memory (Private_Clean + Private_Dirty)" "$(private "$qpid" | mb)" \
  "$([ -n "$peer" ] && private "$cpid" | mb)" MB

q=() c=()
for _ in $(seq 1 10); do
  stamp t0; "$quillet" toggle; stamp t1; q+=("$(ms "$t0" "$t1")"); sleep 0.3; "$quillet" toggle; sleep 0.2
  if [ -n "$peer" ]; then stamp t0; copyq show; stamp t1; c+=("$(ms "$t0" "$t1")"); sleep 0.3; copyq hide; sleep 0.2; fi
done
row "show the window (median of 10)" "$(printf '%s\n' "${q[@]}" | median)" \
  "$([ -n "$peer" ] && printf '%s\n' "${c[@]}" | median)" ms

q=() c=()
for i in $(seq 1 "$copies"); do
  text="bench copy $i $RANDOM$RANDOM"
  stamp t0
  printf '%s' "$text" | xclip -selection clipboard
  # Committed means in the write-ahead log (or, after a checkpoint, in the database itself).
  until grep -aqs "$text" "$database-wal" "$database"; do sleep 0.002; done
  stamp t1; q+=("$(ms "$t0" "$t1")")
  if [ -n "$peer" ]; then
    until [ "$(copyq read 0 2>/dev/null)" = "$text" ]; do :; done
    stamp t2; c+=("$(ms "$t0" "$t2")")
  fi
  sleep 0.$((RANDOM % 5))
done
row "copy → stored entry (median of $copies; on disk / \`copyq read 0\`)" "$(printf '%s\n' "${q[@]}" | median)" \
  "$([ -n "$peer" ] && printf '%s\n' "${c[@]}" | median)" ms

t0q=$(ticks "$qpid"); switches "$qpid" >"$HOME/q0"
[ -n "$peer" ] && { t0c=$(ticks "$cpid"); switches "$cpid" >"$HOME/c0"; }
sleep "$idle"
t1q=$(ticks "$qpid"); switches "$qpid" >"$HOME/q1"
[ -n "$peer" ] && { t1c=$(ticks "$cpid"); switches "$cpid" >"$HOME/c1"; }
row "wakeups in ${idle} idle seconds" "$(wakeups "$HOME/q0" "$HOME/q1")" \
  "$([ -n "$peer" ] && wakeups "$HOME/c0" "$HOME/c1")" ""
row "CPU ticks in ${idle} idle seconds" "$((t1q - t0q))" "$([ -n "$peer" ] && echo $((t1c - t0c)))" ""

text="kept after a kill $RANDOM$RANDOM"
printf '%s' "$text" | xclip -selection clipboard
sleep 1
kill -9 "$qpid"; wait "$qpid" 2>/dev/null || true
[ -n "$peer" ] && { kill -9 "$cpid"; wait "$cpid" 2>/dev/null || true; }
q_start; q_ready; q_hide
# Read whole: grep -q would stop reading early and fail the pipe.
qkept=$("$quillet" history --json | grep -cF "$text" >/dev/null && echo kept || echo lost)
ckept=n/a
if [ -n "$peer" ]; then
  c_start; c_ready
  ckept=lost
  for i in 0 1 2 3 4; do [ "$(copyq read "$i")" = "$text" ] && ckept=kept; done
  c_stop
fi
echo "| copy 1 s before kill -9 | $qkept | $ckept | |"
q_stop

# Each command once per round: showing the strip (hidden again after the slide, untimed), opening
# the settings window (closed again, untimed), the sync status, and /bin/true for the cost of
# starting any process on this machine. Hiding answers after the 280 ms slide-out, so it is not
# a figure of the command. The first opening of the settings after the start builds the screen;
# each later one shows the screen made ready a moment after the settings last closed, while the
# window was hidden (hence the pause after closing them).
q=() e=() s=() b=()
q_start; q_ready; q_hide
stamp t0; "$quillet" settings; stamp t1; first=$(((t1 - t0) / 100000))
sleep 0.3; "$quillet" toggle; sleep 0.3
for _ in $(seq 1 20); do
  stamp t0; "$quillet" toggle; stamp t1; q+=("$(((t1 - t0) / 100000))"); sleep 0.1; q_hide
  stamp t0; "$quillet" settings; stamp t1; e+=("$(((t1 - t0) / 100000))"); sleep 0.1; q_hide
  sleep 0.3
  stamp t0; "$quillet" sync >/dev/null 2>&1 || true; stamp t1; s+=("$(((t1 - t0) / 100000))")
  stamp t0; /bin/true; stamp t1; b+=("$(((t1 - t0) / 100000))")
done
q_stop
tenths() { awk '{printf "%.1f", $1 / 10}'; }
echo
echo "commands, median of 20: quillet toggle (showing) $(printf '%s\n' "${q[@]}" | median | tenths) ms," \
  "quillet settings $(printf '%s\n' "${e[@]}" | median | tenths) ms (the first opening after the start $(echo "$first" | tenths) ms)," \
  "quillet sync $(printf '%s\n' "${s[@]}" | median | tenths) ms, /bin/true $(printf '%s\n' "${b[@]}" | median | tenths) ms"

echo
echo "== Quillet alone: start until ready and memory with 100,000 stored entries"
"$seed" 100000 >/dev/null
q_first_start
q=()
for _ in 1 2 3 4 5; do stamp t0; q_start; q_ready; stamp t1; q+=("$(ms "$t0" "$t1")"); q_hide; q_stop; done
echo "start until ready: median $(printf '%s\n' "${q[@]}" | median) ms, range $(printf '%s\n' "${q[@]}" | range) ms"
q_start; q_ready; q_hide; sleep 3
echo "rss $(($(rss "$qpid") / 1024)) MB, private $(($(private "$qpid") / 1024)) MB"
q_stop

echo "== a copy of 100 MB of text, empty history"
rm -f "$database" "$database-wal" "$database-shm"
q_start; q_ready; q_hide
rss0=$(rss "$qpid")
big=$HOME/big.txt
python3 -c "import sys; sys.stdout.writelines('line %07d %s\n' % (i, 'x' * 87) for i in range(1000000))" >"$big"
stamp t0
xclip -selection clipboard -i "$big"
until [ "$(stat -c %s "$database-wal" 2>/dev/null || echo 0)" -gt 100000000 ] ||
  [ "$(stat -c %s "$database" 2>/dev/null || echo 0)" -gt 100000000 ]; do sleep 0.02; done
stamp t1
echo "stored after $(ms "$t0" "$t1") ms ($(stat -c %s "$big") bytes)"
stamp t2; "$quillet" toggle; stamp t3
echo "toggle answered in $(ms "$t2" "$t3") ms after the copy was stored"
sleep 2
echo "rss $(rss "$qpid") kB with the strip shown (before the copy: $rss0 kB)"
shot=${SHOT_DIR:-/tmp}/huge-copy.png
import -window root "$shot" 2>/dev/null && echo "screenshot $shot"
q_stop
