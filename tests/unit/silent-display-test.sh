#!/usr/bin/env bash
# A display server that takes the connection and never answers (a listening socket that reads
# nothing): the program gives up within its deadline, names the display and exits with status 1,
# for an X display and for a Wayland compositor alike.
set -euo pipefail
quillet=${1:?quillet program}
tmp=$(mktemp -d)
listener=""
trap '[ -n "$listener" ] && kill $listener 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/run"

# Listens (TCP port 6000 + a free X display number, and a Unix socket) and accepts, silently.
python3 - "$tmp" <<'PY' &
import os, socket, sys, time
tmp = sys.argv[1]
for display in range(150, 250):
    tcp = socket.socket()
    try:
        tcp.bind(("127.0.0.1", 6000 + display))
        break
    except OSError:
        tcp.close()
tcp.listen(8)
unix = socket.socket(socket.AF_UNIX)
unix.bind(os.path.join(tmp, "silent-wayland"))
unix.listen(8)
open(os.path.join(tmp, "display"), "w").write(str(display))
held = []
tcp.setblocking(False)
unix.setblocking(False)
while True:
    for s in (tcp, unix):
        try:
            held.append(s.accept()[0])
        except BlockingIOError:
            pass
    time.sleep(0.05)
PY
listener=$!
for _ in $(seq 1 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
display=127.0.0.1:$(cat "$tmp/display")

failures=0
expect_gives_up() { # what, the display's name in the message, then the environment
  local what=$1 name=$2
  shift 2
  local status=0 start out
  start=$(date +%s)
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$tmp/run" \
    HOME="$tmp" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" "$@" \
    timeout 30 "$quillet" 2>&1) || status=$?
  local took=$(($(date +%s) - start))
  echo "$what: status $status after $took s: $out"
  if [ "$status" -ne 1 ] || [ "$took" -gt 10 ] || ! grep -qF "\"$name\"" <<<"$out" ||
    ! grep -q "did not answer" <<<"$out"; then
    echo "FAIL - $what"
    failures=$((failures + 1))
  fi
}
expect_gives_up "an X display that never answers" "$display" DISPLAY="$display"
expect_gives_up "a Wayland compositor that never answers" "$tmp/silent-wayland" \
  WAYLAND_DISPLAY="$tmp/silent-wayland" DISPLAY="$display"
exit $failures
