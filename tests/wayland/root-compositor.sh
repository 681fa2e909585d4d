#!/usr/bin/env bash
# Inside a Debian root, as the unprivileged user (run-in-root.sh starts it): a session bus and a
# headless compositor with XWayland, until killed. Writes WORK/session (WAYLAND_DISPLAY, DISPLAY,
# the compositor's pid and version, as shell assignments) once both answer.
# Usage: root-compositor.sh kwin|sway|gnome WORK
set -euo pipefail
kind=$1
work=$2
export XDG_RUNTIME_DIR=$work/run HOME=$work/home
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
mkdir -p "$work/bin"
log=$work/compositor.log

case "$kind" in
  kwin) desktop=KDE ;;
  sway) desktop=sway ;;
  gnome) desktop=GNOME ;;
  *) echo "unknown compositor kind $kind" >&2; exit 2 ;;
esac
export XDG_CURRENT_DESKTOP=$desktop XDG_SESSION_TYPE=wayland
export WAYLAND_DISPLAY=wayland-quillet
# In the foreground (backgrounded here), so that what the services it starts say is kept.
dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --nopidfile --nofork \
  >"$work/session-bus.log" 2>&1 &
for _ in $(seq 1 100); do [ -S "$XDG_RUNTIME_DIR/bus" ] && break; sleep 0.05; done

# KWin 6 hands Xwayland an input socket (LIBEI_SOCKET) over which XTest events go to the
# compositor instead of X clients, where nothing in a headless session takes them.
if [ "${XTEST_TO_COMPOSITOR:-}" != 1 ]; then
  printf '#!/bin/sh\nunset LIBEI_SOCKET\nexec /usr/bin/Xwayland "$@"\n' >"$work/bin/Xwayland"
  chmod 755 "$work/bin/Xwayland"
fi
export PATH=$work/bin:$PATH

case "$kind" in
  kwin)
    # The installed binary carries a file capability that containers refuse; a copy has none.
    cp /usr/bin/kwin_wayland "$work/bin/kwin_wayland"
    version=$(kwin_wayland --version 2>/dev/null | awk '{print $2}')
    # The tests' screenshots come from its ScreenShot2 interface.
    KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 "$work/bin/kwin_wayland" --virtual --xwayland --socket "$WAYLAND_DISPLAY" --width 1440 \
      --height 900 >"$log" 2>&1 &
    ;;
  sway)
    version=$(sway --version | awk '{print $3}')
    # The binding the program's Shortcuts settings give sway users.
    printf 'xwayland enable\noutput HEADLESS-1 resolution 1440x900\nset $mod Mod4\n%s\n' \
      'bindsym $mod+Shift+t exec quillet toggle' >"$work/sway.conf"
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
      sway -c "$work/sway.conf" >"$log" 2>&1 &
    ;;
  gnome)
    version=$(gnome-shell --version | awk '{print $3}')
    gnome-shell --headless --wayland --virtual-monitor 1440x900 --wayland-display \
      "$WAYLAND_DISPLAY" >"$log" 2>&1 &
    ;;
esac
pid=$!

for _ in $(seq 1 200); do
  if [ "$kind" = sway ]; then
    found=$(cd "$XDG_RUNTIME_DIR" && ls wayland-[0-9] 2>/dev/null | head -n1 || true)
    [ -n "$found" ] && WAYLAND_DISPLAY=$found
  fi
  [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
  kill -0 $pid 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
# XWayland's display is the one whose lock file names the compositor, which opens its sockets
# itself and starts XWayland when a client first connects; mutter locks a second one, above it,
# for its own services.
display=""
for _ in $(seq 1 200); do
  for lock in /tmp/.X*-lock; do
    [ -e "$lock" ] && [ "$(tr -dc 0-9 <"$lock")" = "$pid" ] || continue
    n=${lock#/tmp/.X}
    n=${n%-lock}
    if [ -z "$display" ] || [ "$n" -lt "$display" ]; then display=$n; fi
  done
  [ -n "$display" ] && break
  kill -0 $pid 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[ -n "$display" ] || { echo "no XWayland display" >&2; cat "$log" >&2; exit 1; }
# Portals and other services that the bus starts from now on see the compositor.
DISPLAY=:$display dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XDG_CURRENT_DESKTOP \
  XDG_SESSION_TYPE XDG_RUNTIME_DIR PATH
# Mutter's XWayland takes only clients that know its cookie.
xauthority=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1 || true)
swaysock=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n1 || true)
printf 'WAYLAND_DISPLAY=%s\nDISPLAY=:%s\nXAUTHORITY=%s\nSWAYSOCK=%s\nCOMPOSITOR_PID=%s\n' \
  "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" "$display" "$xauthority" "$swaysock" "$pid" \
  >"$work/session.partial"
printf 'COMPOSITOR_VERSION=%s\nXDG_CURRENT_DESKTOP=%s\n' "$version" "$desktop" >>"$work/session.partial"
mv "$work/session.partial" "$work/session"
wait $pid
