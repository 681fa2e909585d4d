#!/usr/bin/env bash
# One device of sync-pins-e2e.sh, inside its own keyring session and X display.
set -uo pipefail
. "$(dirname "$0")/sync-e2e-lib.sh"
device_begin "$@"
hidden() { ! visible; }
# The board the entry with this id is pinned to ("" when none).
board_of() {
  "$quillet" history --json | python3 -c '
import json, sys
for e in json.load(sys.stdin):
    if e["id"] == sys.argv[1]:
        print(e.get("boardId", ""))' "$1"
}
pinned() { [ -n "$(board_of "$1")" ]; }
unpinned() { [ -z "$(board_of "$1")" ]; }
# A board of this name is among the stored boards.
has_board() { grep -qF "\\\"label\\\":\\\"$1\\\"" "$XDG_CONFIG_HOME/quillet/quillet.conf" 2>/dev/null ||
              grep -qF "\"label\":\"$1\"" "$XDG_CONFIG_HOME/quillet/quillet.conf" 2>/dev/null; }
newest_id() {
  "$quillet" history --json | python3 -c '
import json, sys
entries = [e for e in json.load(sys.stdin) if e.get("text") == sys.argv[1]]
print(entries[0]["id"] if entries else "")' "$1"
}
stored() { [ -n "$(newest_id "$1")" ]; }
holds() { "$quillet" history --json | grep -q "\"id\": \"$1\""; }
show() {
  "$quillet" toggle
  wait_until 10 visible
  sleep 0.6
}
hide() {
  "$quillet" toggle
  wait_until 10 hidden
}
# The newest card's menu, its first row (Pin to board, or Unpin on a board).
first_row_of_newest() {
  xdotool key Menu
  sleep 0.4
  xdotool key Return
  sleep 0.6
}
# Where the board's chip is: its dot, the topmost pixel of the board's colour (#EF4444, the
# first colour of the board dialog) in the window.
chip() {
  local window geometry
  window=$(xdotool search --onlyvisible --name '^Quillet$' | head -n1)
  geometry=$(xdotool getwindowgeometry --shell "$window")
  import -window root -depth 8 "rgb:$HOME/shot.rgb"
  python3 - "$HOME/shot.rgb" $geometry <<'PY'
import sys
path, *pairs = sys.argv[1:]
g = dict(p.split("=") for p in pairs)
x0, y0, w, h = int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])
data = open(path, "rb").read()
width = 1440
for y in range(y0, min(y0 + h, len(data) // (3 * width))):
    row = data[3 * width * y:3 * width * (y + 1)]
    for x in range(x0, min(x0 + w, width)):
        r, gr, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
        if abs(r - 0xEF) < 8 and abs(gr - 0x44) < 8 and abs(b - 0x44) < 8:
            print(x, y)
            sys.exit(0)
sys.exit(1)
PY
}
# Renames the board from its chip's menu (Edit board), as a person would with the pointer.
rename_board() {
  show
  local at
  at=$(chip) || { echo "no chip on screen"; hide; return 1; }
  # shellcheck disable=SC2086
  xdotool mousemove $at click 3
  sleep 0.5
  xdotool key Down
  sleep 0.2
  xdotool key Return
  sleep 0.6
  xdotool key ctrl+a
  xdotool type --delay 30 "$1"
  xdotool key Return
  sleep 0.4
  hide
}

label1="Job $RANDOM"
label2="Later $RANDOM"
check "signed in and configured" "$device_setup" "$url" "$anon" "$email" "$password" "$passphrase" 0
start
touch "$shared/$role.synced"
if [ "$role" = B ]; then
  await A.synced
  text="pin me on A $RANDOM"
  printf '%s' "$text" | xclip -selection clipboard
  check "the text is stored" wait_until 10 stored "$text"
  newest_id "$text" >"$shared/text.id"
  check "it reaches the service" wait_until 30 nothing_pending
  echo "$text" >"$shared/text"
  touch "$shared/B.copied"

  await A.pinned
  id=$(cat "$shared/text.id")
  check "A's pin of B's entry arrives" wait_until 30 pinned "$id"
  check "with its board" wait_until 30 has_board Work
  touch "$shared/B.sawpin"
  await A.renamed
  check "the board's new name arrives" wait_until 30 has_board "$(cat "$shared/label1")"
  stop
  touch "$shared/B.stopped"
  await A.unpinned
  start
  check "B, started again, has the unpin made while it was away" wait_until 30 unpinned "$id"
  check "and the board's name given meanwhile" wait_until 30 has_board "$(cat "$shared/label2")"
else
  await B.copied
  id=$(cat "$shared/text.id")
  check "B's text arrives" wait_until 30 holds "$id"
  show
  first_row_of_newest # Pin to board: no board yet, so the new board's dialog
  xdotool type --delay 30 "Work"
  xdotool key Return
  sleep 0.6
  hide
  check "the entry is pinned on A" wait_until 10 pinned "$id"
  check "the pin and the board reach the service" wait_until 30 nothing_pending
  touch "$shared/A.pinned"
  await B.sawpin
  echo "$label1" >"$shared/label1"
  rename_board "$label1"
  check "the board is renamed on A" wait_until 10 has_board "$label1"
  check "the new name reaches the service" wait_until 30 nothing_pending
  touch "$shared/A.renamed"
  await B.stopped
  show # on the board, whose card's first row is Unpin
  first_row_of_newest
  hide
  check "the entry is unpinned on A" wait_until 10 unpinned "$id"
  echo "$label2" >"$shared/label2"
  rename_board "$label2"
  check "the board is renamed again on A" wait_until 10 has_board "$label2"
  check "both reach the service" wait_until 30 nothing_pending
  touch "$shared/A.unpinned"
fi
touch "$shared/$role.done"
wait_until 180 test -e "$shared/$other.done"
stop
device_end 30
