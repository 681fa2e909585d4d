#!/usr/bin/env bash
# What the real program keeps: a copy made in an ignored application (a window of class
# KeePassXC) is nowhere in the data folder, copies made while capture is paused (from the command
# line, from the tray) are not kept, a pause outlives a restart, and the commands for scripts
# answer with their exit status. The tray is tray_host, playing the desktop's tray over D-Bus.
# Usage: capture-e2e.sh <quillet> <x11_peer> <tray_host> <screenshot folder>
set -uo pipefail
quillet=$1 peer=$2 tray=$3 shots=$4
mkdir -p "$shots"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
data="$XDG_DATA_HOME/quillet"
failures=0
check() { # description, then a command that must succeed
  local what=$1; shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failures=$((failures + 1)); fi
}
wait_until() { for _ in $(seq 1 50); do "$@" && return 0; sleep 0.1; done; return 1; }
not() { ! "$@"; }
newest_is() { [ "$("$quillet" get 1 2>/dev/null)" = "$1" ]; }
# Whether a text is anywhere in the data folder: database, its WAL, the snapshot, the pictures.
stored_anywhere() { grep -r -a -q -F -- "$1" "$data" 2>/dev/null; }
absent() { ! stored_anywhere "$1" && ! "$quillet" history --json | grep -q -F -- "$1"; }

peers=()
# A window of class $1, made the active one.
start_window() {
  "$peer" field "$1" >/dev/null 2>&1 &
  peers+=($!)
  wait_until bash -c "xdotool getactivewindow getwindowclassname 2>/dev/null | grep -qx '$1'"
}
stop_windows() {
  for p in "${peers[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  peers=()
}
copy() { printf '%s' "$1" | xclip -selection clipboard; }
# A copy from an ordinary window that must come in: once it is the newest entry, every copy
# before it has been dealt with.
settle() {
  copy "$1"
  wait_until newest_is "$1"
}

# Exit statuses without a running program: malformed commands are refused (2) before anything is
# asked; well-formed ones say that Quillet is not running (1).
while read -r expected args; do
  eval "set -- $args"
  "$quillet" "$@" >/dev/null 2>"$HOME/err"
  status=$?
  check "quillet $args exits $expected without a running program" test "$status" -eq "$expected"
done <<'TABLE'
2 pause 15
2 pause 0m
2 pause soon
2 pause 1h 2h
2 resume now
2 get
2 get 0
2 get newest
2 delete
2 delete 0
2 clear --yes
2 copy ''
1 pause
1 pause 15m
1 pause tomorrow
1 resume
1 ignore-next
1 get 1
1 delete 1
1 clear
1 clear --all
1 copy text
TABLE
"$quillet" pause 15 >/dev/null 2>"$HOME/err"
check "a bad duration is explained" grep -q '15m' "$HOME/err"
"$quillet" resume >/dev/null 2>"$HOME/err"
check "a command without the program says it is not running" grep -q 'not running' "$HOME/err"
check "--help lists the commands" \
  bash -c "'$quillet' --help | grep -q 'pause \[DURATION\]' && '$quillet' --help | grep -q 'ignore-next'"

"$tray" watch >"$HOME/tray.log" 2>&1 &
trayPid=$!
wait_until grep -q ready "$HOME/tray.log"
"$quillet" >"$HOME/quillet.log" 2>&1 &
pid=$!
check "the program starts" wait_until bash -c "'$quillet' resume >/dev/null 2>&1"
check "its tray icon registers with the desktop's tray" wait_until grep -q '^item ' "$HOME/tray.log"

# An ignored application: its text and its picture are never written anywhere.
start_window KeePassXC
copy 'hunter2-from-the-password-manager'
convert -size 8x8 xc:red -set comment 'picture-from-the-password-manager' png:- |
  xclip -selection clipboard -t image/png
sleep 1
start_window peerfield
check "a copy from an ordinary window comes in" settle 'after-the-password-manager'
check "a kept copy is found in the data folder (the search looks where it is kept)" \
  stored_anywhere 'after-the-password-manager'
check "the password manager's text is nowhere in the data folder" \
  absent 'hunter2-from-the-password-manager'
check "nor its picture" absent 'picture-from-the-password-manager'
check "no picture file was written" \
  test -z "$(ls -A "$data/clipboard_images" 2>/dev/null)"

# Paused from the command line.
"$quillet" pause >"$HOME/out"; status=$?
check "pause exits 0" test "$status" -eq 0
check "pause says until when" grep -q 'until you resume' "$HOME/out"
check "the tray icon shows the pause" wait_until bash -c "'$tray' tooltip | grep -q 'paused until you resume'"
"$tray" icon "$shots/tray-paused.png"
copy 'copied-while-paused-from-the-command-line'
sleep 1
"$quillet" pause 1h >"$HOME/out"
check "pause 1h says the time" grep -Eq 'paused until [0-9]{2}:[0-9]{2}|paused until tomorrow' "$HOME/out"
"$quillet" toggle
sleep 0.8
import -window root "$shots/strip-paused.png"
"$quillet" toggle
"$quillet" resume >"$HOME/out"
check "resume says so" grep -q 'Capture resumed' "$HOME/out"
check "after resuming, copies come in again" settle 'after-resuming-from-the-command-line'
check "the copy made while paused was not kept" absent 'copied-while-paused-from-the-command-line'
check "the tray icon shows capture again" wait_until bash -c "'$tray' tooltip | grep -qx 'Quillet'"
"$tray" icon "$shots/tray-capturing.png"

# Paused from the tray's menu, resumed from it.
check "the tray's menu pauses for 15 minutes" "$tray" click 'Pause capture' 'For 15 minutes'
check "the tray then says until when" wait_until bash -c "'$tray' tooltip | grep -Eq 'paused until'"
copy 'copied-while-paused-from-the-tray'
sleep 1
check "the tray's menu resumes" "$tray" click 'Resume capture*'
check "after the tray resumed, copies come in" settle 'after-resuming-from-the-tray'
check "the copy made while the tray paused was not kept" absent 'copied-while-paused-from-the-tray'

# The settings' Privacy section while paused.
"$quillet" pause 1h >/dev/null
"$quillet" settings
sleep 0.8
eval "$(xdotool search --onlyvisible --name '^Quillet$' getwindowgeometry --shell 2>/dev/null | grep -E '^(X|Y)=')"
xdotool mousemove $((X + 80)) $((Y + 94)) click 1
sleep 0.5
# Its groups of what is kept follow the passphrase's: scrolled to.
xdotool mousemove $((X + 450)) $((Y + 300)) click --repeat 15 --delay 30 5
sleep 0.5
import -window root "$shots/settings-privacy-paused.png"
"$quillet" toggle
sleep 0.3
"$quillet" toggle
"$quillet" resume >/dev/null

# Ignore the next copy, from the command line and from the tray.
check "ignore-next exits 0" "$quillet" ignore-next
copy 'the-next-copy-let-go'
sleep 1
check "the copy after it comes in" settle 'the-copy-after-the-one-let-go'
check "the next copy was let go" absent 'the-next-copy-let-go'
check "the tray's menu lets the next copy go" "$tray" click 'Ignore the next copy'
copy 'let-go-from-the-tray'
sleep 1
check "and the one after comes in" settle 'after-letting-go-from-the-tray'
check "the copy let go from the tray was not kept" absent 'let-go-from-the-tray'

# A pause outlives a restart.
"$quillet" pause 1h >/dev/null
kill "$pid"; wait "$pid" 2>/dev/null
"$quillet" >>"$HOME/quillet.log" 2>&1 &
pid=$!
check "the program starts again" wait_until bash -c "'$quillet' get 1 >/dev/null 2>&1"
copy 'copied-after-the-restart-while-paused'
sleep 1
"$quillet" resume >"$HOME/out"
check "it was still paused after the restart" grep -q 'Capture resumed' "$HOME/out"
check "copies come in once resumed" settle 'after-the-restart'
check "the copy made while still paused was not kept" \
  absent 'copied-after-the-restart-while-paused'

# The commands for scripts.
"$quillet" copy 'put there by a script'; status=$?
check "copy exits 0" test "$status" -eq 0
check "copy puts the text on the clipboard" \
  test "$(xclip -o -selection clipboard)" = 'put there by a script'
check "copy keeps it in the history" newest_is 'put there by a script'
printf 'two lines\nfrom standard input\n' | "$quillet" copy
check "copy - keeps standard input exactly" \
  bash -c "'$quillet' get 1 | cmp -s - <(printf 'two lines\nfrom standard input\n')"
check "get --json gives the stored form" \
  bash -c "'$quillet' get 1 --json | grep -q '\"sourceApp\": \"Command line\"'"
"$quillet" get 99 >/dev/null 2>"$HOME/err"; status=$?
check "get of a missing entry exits 1" test "$status" -eq 1
check "and says how many there are" grep -q 'there is no entry 99' "$HOME/err"
check "delete 1 exits 0" "$quillet" delete 1
check "delete 1 took the newest" newest_is 'put there by a script'
id=$("$quillet" get 1 --json | sed -n 's/^  "id": "\(.*\)",$/\1/p')
check "delete by id exits 0" "$quillet" delete "$id"
check "delete by id took it" not newest_is 'put there by a script'
"$quillet" delete no-such-entry >/dev/null 2>&1; status=$?
check "delete of a missing id exits 1" test "$status" -eq 1
"$quillet" clear >"$HOME/out"; status=$?
check "clear exits 0" test "$status" -eq 0
check "clear says what it deleted" grep -Eq '^Deleted [0-9]+ entr' "$HOME/out"
"$quillet" get 1 >/dev/null 2>&1; status=$?
check "after clear nothing is left" test "$status" -eq 1
check "clear --all exits 0" "$quillet" clear --all
check "the cleared texts are gone from the data folder too" \
  not stored_anywhere 'after-resuming-from-the-tray'

stop_windows
kill "$pid"; wait "$pid" 2>/dev/null
# Started once more, the program writes the snapshot of what it has; still nothing ignored in it.
"$quillet" >>"$HOME/quillet.log" 2>&1 &
pid=$!
wait_until bash -c "'$quillet' resume >/dev/null 2>&1"
sleep 1
check "nothing of the ignored application after a restart either" \
  absent 'hunter2-from-the-password-manager'
kill "$pid"; wait "$pid" 2>/dev/null
kill "$trayPid" 2>/dev/null
if [ "$failures" -ne 0 ]; then cat "$HOME/quillet.log" "$HOME/tray.log"; ls -la "$data"; fi
exit "$failures"
