#!/usr/bin/env bash
# Runs a command inside a headless Wayland compositor with XWayland, as an unprivileged user (sway
# refuses to run as root), in a private D-Bus session with a real gnome-keyring and a fresh HOME.
# Usage: run-compositor.sh [--writable DIR] sway|kwin|weston <command> [args...]
# The command sees WAYLAND_DISPLAY, DISPLAY (XWayland), COMPOSITOR and WORK (a scratch folder);
# it may write into DIR (made for it).
set -euo pipefail
writable=""
if [ "$1" = --writable ]; then writable=$2; shift 2; fi
compositor=$1; shift
user=quillet-test

if [ "$(id -u)" -eq 0 ]; then
  id "$user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
  # XWayland puts its socket here; the folder must be the shared, sticky one that X servers
  # expect (a compositor run as a user would otherwise create it private to that user).
  mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
  work=$(mktemp -d)
  chmod 755 "$work"
  chown "$user" "$work"
  mkdir -p "$work/home" "$work/run"
  chown "$user" "$work/home" "$work/run"
  chmod 700 "$work/run"
  # Its binary carries a file capability that containers refuse to execute; a copy has none.
  if [ "$compositor" = kwin ]; then cp /usr/bin/kwin_wayland "$work/kwin_wayland"; fi
  trap 'rm -rf "$work"' EXIT
  # The user may not reach into the checkout (under /root, say): programs and scripts run from
  # copies then, and it writes into a folder of its own that is copied out afterwards.
  mkdir -p "$work/out" && chown "$user" "$work/out"
  # shellcheck source=user-copies.sh
  . "$(dirname "$0")/user-copies.sh"
  reachable_args "$0" "$@"
  status=0
  runuser -u "$user" -- env -i PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    HOME="$work/home" XDG_RUNTIME_DIR="$work/run" WORK="$work" COMPOSITOR="$compositor" \
    dbus-run-session -- "${args[0]}" "$compositor" "${args[@]:1}" || status=$?
  copy_out
  exit $status
fi

# From here on: the unprivileged user, inside the D-Bus session.
eval "$(printf pw | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
for _ in $(seq 1 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
    org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 && break
  sleep 0.2
done

socket=wayland-quillet
log="$WORK/compositor.log"
case "$compositor" in
  sway)
    printf 'xwayland enable\noutput HEADLESS-1 resolution 1440x900\n' >"$WORK/sway.conf"
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
      sway -c "$WORK/sway.conf" >"$log" 2>&1 &
    ;;
  kwin)
    "$WORK/kwin_wayland" --virtual --xwayland --socket "$socket" --width 1440 --height 900 \
      >"$log" 2>&1 &
    ;;
  weston)
    weston --backend=headless-backend.so --xwayland --socket="$socket" --width=1440 \
      --height=900 >"$log" 2>&1 &
    ;;
  *) echo "unknown compositor $compositor" >&2; exit 2 ;;
esac
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT

# The compositor is up once its socket exists; sway names its own.
for _ in $(seq 1 150); do
  if [ "$compositor" = sway ]; then
    found=$(cd "$XDG_RUNTIME_DIR" && ls wayland-[0-9] 2>/dev/null | head -n1 || true)
    [ -n "$found" ] && socket=$found
  fi
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 $pid 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
export WAYLAND_DISPLAY=$socket
if [ "$compositor" = sway ]; then
  for _ in $(seq 1 50); do
    SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n1 || true)
    [ -n "$SWAYSOCK" ] && break
    sleep 0.1
  done
  export SWAYSOCK
fi
# XWayland's display is the one whose lock file names the compositor (which opens its sockets
# itself and starts XWayland when a client first connects).
display=""
for _ in $(seq 1 150); do
  for lock in /tmp/.X*-lock; do
    [ -e "$lock" ] || continue
    if [ "$(tr -dc 0-9 <"$lock")" = "$pid" ]; then display=${lock#/tmp/.X}; display=${display%-lock}; fi
  done
  [ -n "$display" ] && break
  sleep 0.1
done
[ -n "$display" ] || { echo "no XWayland display" >&2; cat "$log" >&2; exit 1; }
export DISPLAY=":$display"
unset QT_QPA_PLATFORM
"$@"
