#!/usr/bin/env bash
# One device of sync-erase-e2e.sh, inside its own keyring session and X display.
set -uo pipefail
. "$(dirname "$0")/sync-e2e-lib.sh"
device_begin "$@"
# The ids of the stored entries with this text ("image": of the pictures), newest first.
ids() {
  "$quillet" history --json | python3 -c '
import json, sys
want = sys.argv[1]
for e in json.load(sys.stdin):
    if (want == "image" and e.get("type") == "image") or e.get("text") == want:
        print(e["id"])' "$1"
}
holds() { [ -n "$(ids "$1")" ]; }
lacks() { ! "$quillet" history --json | grep -q "\"id\": \"$1\""; }
# Deletes the newest card of the strip from the keyboard, as a person would.
delete_newest() {
  "$quillet" toggle
  wait_until 10 visible
  sleep 0.6
  xdotool key Menu
  sleep 0.4
  xdotool key End # Delete, the last row
  sleep 0.2
  xdotool key Return
  sleep 0.4
  "$quillet" toggle
  wait_until 10 bash -c '! xdotool search --onlyvisible --name "^Quillet$" >/dev/null 2>&1'
}

text="erase me on A $RANDOM"
[ "$role" = B ] && echo "$text" >"$shared/text"
check "signed in and configured" "$device_setup" "$url" "$anon" "$email" "$password" "$passphrase" 0
start
touch "$shared/$role.synced"
if [ "$role" = A ]; then
  await B.synced
  await B.copied
  text=$(cat "$shared/text")
  check "B's text arrives" wait_until 30 holds "$text"
  check "B's picture arrives" wait_until 30 holds image
  text_id=$(cat "$shared/text.id") image_id=$(cat "$shared/image.id")
  delete_newest # the text, copied last
  check "the text is gone on A" wait_until 10 lacks "$text_id"
  delete_newest # then the picture
  check "the picture is gone on A" wait_until 10 lacks "$image_id"
  # Nowhere in A's files: database, its log, the snapshot.
  check "no file of A holds the erased text" bash -c "! grep -rlaF '$text' '$XDG_DATA_HOME'"
  check "the erasures reach the service" wait_until 30 nothing_pending
  touch "$shared/A.erased"
  await B.next
  check "B's next copy arrives" wait_until 30 holds "next copy from B"
  check "the text stays gone after B's next copy" lacks "$text_id"
  check "the picture stays gone after B's next copy" lacks "$image_id"
  stop
  start
  check "B's copy is still there after A's restart" holds "next copy from B"
  check "the text stays gone after A's restart" lacks "$text_id"
  check "the picture stays gone after A's restart" lacks "$image_id"

  printf 'erased while B is away' | xclip -selection clipboard
  check "A's copy is stored" wait_until 10 holds "erased while B is away"
  ids "erased while B is away" | head -n1 >"$shared/offline.id"
  touch "$shared/A.copied"
  await B.stopped
  delete_newest
  check "the entry is gone on A" wait_until 10 lacks "$(cat "$shared/offline.id")"
  check "the erasure reaches the service" wait_until 30 nothing_pending
  touch "$shared/A.erased2"
  await B.again
  check "the erased text copied again on B arrives as a new entry" wait_until 30 holds "$text"
  check "it has a new id" lacks "$text_id"
else
  await A.synced
  python3 - "$HOME/dot.png" <<'PY'
import struct, sys, zlib
w = h = 8
raw = b"".join(b"\0" + b"\x20\x40\xc0" * w for _ in range(h))
def chunk(t, d):
    return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + \
      chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
  xclip -selection clipboard -t image/png -i "$HOME/dot.png"
  check "the picture is stored" wait_until 10 holds image
  ids image | head -n1 >"$shared/image.id"
  sleep 0.6
  printf '%s' "$text" | xclip -selection clipboard
  check "the text is stored" wait_until 10 holds "$text"
  ids "$text" | head -n1 >"$shared/text.id"
  check "both reach the service" wait_until 30 nothing_pending
  touch "$shared/B.copied"
  await A.erased
  check "the text is gone on B" wait_until 30 lacks "$(cat "$shared/text.id")"
  check "the picture is gone on B" wait_until 30 lacks "$(cat "$shared/image.id")"
  check "the picture's file is gone on B" bash -c "! ls '$XDG_DATA_HOME'/*/clipboard_images/'$(cat "$shared/image.id")'.png 2>/dev/null"
  printf 'next copy from B' | xclip -selection clipboard
  check "B's next copy is stored" wait_until 10 holds "next copy from B"
  touch "$shared/B.next"

  await A.copied
  check "A's entry arrives" wait_until 30 holds "erased while B is away"
  stop
  touch "$shared/B.stopped"
  await A.erased2
  start
  check "B, started again, drops the entry erased while it was away" \
    wait_until 30 lacks "$(cat "$shared/offline.id")"
  check "B keeps its own next copy" holds "next copy from B"
  printf '%s' "$text" | xclip -selection clipboard
  check "the erased text copied again is stored" wait_until 10 holds "$text"
  check "as a new entry" [ "$(ids "$text" | head -n1)" != "$(cat "$shared/text.id")" ]
  touch "$shared/B.again"
fi
touch "$shared/$role.done"
wait_until 120 test -e "$shared/$other.done"
stop
device_end 30
