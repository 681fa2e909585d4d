#!/usr/bin/env bash
# Runs a command on a private Xvfb display (1440x900) with openbox as the window manager.
set -euo pipefail
# Clients look for a session bus (accessibility, portals); give them a private one rather than
# letting D-Bus autolaunch one per display, which can stall a client for its 25 s timeout.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- "$0" "$@"
fi
# Xvfb picks a free display itself and tells its number, so parallel runs never collide.
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$numfile" ] && break; sleep 0.1; done
display=$(head -n1 "$numfile")
rm -f "$numfile"
[ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
cleanup() { kill "$wm" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; }
wm=""
trap cleanup EXIT
export DISPLAY=":$display"
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# openbox is ready once it owns the window-manager selection.
for _ in $(seq 1 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
"$@"
