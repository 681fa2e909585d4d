#!/usr/bin/env bash
# Runs a command on the host against a compositor of today's Debian (KWin, sway or GNOME Shell from
# a trixie or forky root, scripts/debian-root.sh), each side as the same unprivileged user.
#
#   run-in-root.sh prepare                 makes the roots' layer with the compositors (cached)
#   run-in-root.sh [--writable DIR] [--config FILE]... [--application FILE]... COMPOSITOR CMD [ARG]...
#
# COMPOSITOR is kwin-forky, kwin-trixie, sway-forky or gnome-forky. The compositor runs headless
# with XWayland inside its root, with a session bus; their runtime folder and /tmp/.X11-unix are
# shared with the host. CMD runs on the host (as the user, with a fresh HOME) and sees
# WAYLAND_DISPLAY (the socket's absolute path), DISPLAY, DBUS_SESSION_BUS_ADDRESS, COMPOSITOR,
# COMPOSITOR_VERSION and WORK (a scratch folder); the root's own wl-copy, wl-paste, wtype, grim
# and gdbus come first in its PATH (run in the root through a user namespace). It may write into
# DIR (made for it). Each --config FILE is in the user's ~/.config before the compositor starts,
# each --application FILE (a desktop entry) in ~/.local/share/applications (KWin reads those when
# it starts and misses entries added later).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
roots=$(cd "$here/../.." && pwd)/scripts/debian-root.sh
layer=compositors
user=quillet-desk

packages() {
  local common="xwayland wl-clipboard dbus-daemon dbus-bin libglib2.0-bin xdg-desktop-portal"
  case "$1" in
    trixie) echo "$common kwin-wayland xdg-desktop-portal-kde qt6-wayland" ;;
    forky) echo "$common kwin-wayland xdg-desktop-portal-kde qt6-wayland sway wtype grim gnome-shell
      xdg-desktop-portal-gnome" ;;
  esac
}

# Installs the suite's packages into its layer unless they are in already.
prepare_suite() {
  local suite=$1
  # shellcheck disable=SC2046
  bash "$roots" run --layer "$layer" "$suite" -- /bin/sh -c '
    set -e
    wanted="$*"
    [ "$(cat /var/lib/quillet-compositors 2>/dev/null)" = "$wanted" ] && exit 0
    # A throwaway test system: no fsync, no documentation.
    printf "force-unsafe-io\npath-exclude=/usr/share/doc/*\npath-exclude=/usr/share/man/*\npath-exclude=/usr/share/info/*\npath-exclude=/usr/share/locale/*\n" \
      >/etc/dpkg/dpkg.cfg.d/90quillet
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/var/log/quillet-apt.log 2>&1
    apt-get install -y -q --no-install-recommends "$@" >>/var/log/quillet-apt.log 2>&1 ||
      { tail -30 /var/log/quillet-apt.log >&2; exit 1; }
    apt-get clean
    echo "$wanted" >/var/lib/quillet-compositors
  ' sh $(packages "$suite")
}

if [ "${1:-}" = prepare ]; then
  start=$(date +%s)
  # Both at once: one waits on the mirror while the other unpacks.
  prepare_suite trixie >"/tmp/quillet-prepare-trixie.log" 2>&1 &
  trixie=$!
  status=0
  prepare_suite forky || status=$?
  wait $trixie || { status=1; cat /tmp/quillet-prepare-trixie.log >&2; }
  echo "compositor roots ready in $(($(date +%s) - start)) s"
  exit $status
fi

writable=""
configs=()
entries=()
while [ $# -gt 0 ]; do
  case "$1" in
    --writable) writable=$2; shift 2 ;;
    --config) configs+=("$2"); shift 2 ;;
    --application) entries+=("$2"); shift 2 ;;
    *) break ;;
  esac
done
compositor=$1
shift
case "$compositor" in
  kwin-forky) suite=forky kind=kwin ;;
  kwin-trixie) suite=trixie kind=kwin ;;
  sway-forky) suite=forky kind=sway ;;
  gnome-forky) suite=forky kind=gnome ;;
  *) echo "unknown compositor $compositor" >&2; exit 2 ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "run-in-root.sh runs as root" >&2; exit 2; }

# A user of the ordinary range: its uid and gid name nothing among the root's system accounts.
id "$user" >/dev/null 2>&1 ||
  useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin --user-group "$user"
mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
work=$(mktemp -d /tmp/quillet-wayland.XXXXXX)
chmod 755 "$work"
mkdir -p "$work/home" "$work/run" "$work/out" "$work/peers"
mkdir -p "$work/home/.config" "$work/home/.local/share/applications"
for config in "${configs[@]}"; do cp "$config" "$work/home/.config/"; done
for entry in "${entries[@]}"; do cp "$entry" "$work/home/.local/share/applications/"; done
chown -R "$user:" "$work" "$work/home" "$work/run" "$work/out"
chmod 700 "$work/run"
session=""
host_lock=""
finish() {
  [ -n "$session" ] && bash "$roots" stop "$session"
  [ -n "$host_lock" ] && rm -f "$host_lock"
  # The sockets its XWayland left behind.
  find /tmp/.X11-unix -maxdepth 1 -type s -user "$user" -delete 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM INT HUP
session=$(bash "$roots" start --layer "$layer" "$suite" --bind "$work")
root=$(cat "$session/root")
[ -f "$root/var/lib/quillet-compositors" ] || { echo "run '$0 prepare' first" >&2; exit 2; }

# The root has a /tmp of its own, so its compositor would not see the host's X servers' lock
# files and might take (and unlink) one of their sockets: each display in use is locked there.
rm -f "$root"/tmp/.X*-lock
for socket in /tmp/.X11-unix/X*; do
  [ -S "$socket" ] || continue
  printf '%10d\n' 1 >"$root/tmp/.X${socket#/tmp/.X11-unix/X}-lock"
done
if [ "$kind" = gnome ]; then
  # GNOME Shell wants a system bus; this one starts no services.
  cat >"$work/system-bus.conf" <<'EOF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
  </policy>
</busconfig>
EOF
  # Without logind's seats folder it does without logind.
  rm -rf "$root/run/systemd/seats"
  bash "$roots" exec "$session" -- sh -c \
    "mkdir -p /run/dbus && rm -f /run/dbus/system_bus_socket && dbus-daemon --config-file=$work/system-bus.conf --fork --nopidfile"
fi
bash "$roots" exec "$session" --user "$user" -- env XTEST_TO_COMPOSITOR="${XTEST_TO_COMPOSITOR:-}" \
  bash "$here/root-compositor.sh" "$kind" "$work" >"$work/compositor.out" 2>&1 &
for _ in $(seq 1 300); do
  [ -f "$work/session" ] && break
  kill -0 $! 2>/dev/null || { cat "$work/compositor.out" "$work/compositor.log" >&2; exit 1; }
  sleep 0.1
done
[ -f "$work/session" ] || { echo "$compositor did not start" >&2; cat "$work/compositor.log" >&2; exit 1; }
# shellcheck disable=SC1091
. "$work/session"
# And the other way round: host X servers started meanwhile leave its display alone.
host_lock=/tmp/.X${DISPLAY#:}-lock
if [ ! -e "$host_lock" ]; then printf '%10d\n' "$COMPOSITOR_PID" >"$host_lock"; else host_lock=""; fi
echo "$compositor: $kind $COMPOSITOR_VERSION on $WAYLAND_DISPLAY, XWayland $DISPLAY"

for tool in wl-copy wl-paste wtype grim gdbus; do
  printf '#!/bin/sh\nexec unshare --user --map-user="$(id -u)" --map-group="$(id -g)" --root=%s %s "$@"\n' \
    "$root" "/usr/bin/$tool" >"$work/peers/$tool"
  chmod 755 "$work/peers/$tool"
done

# Programs and scripts the user cannot reach (a checkout under /root, say) run from copies.
# shellcheck source=user-copies.sh
. "$here/user-copies.sh"
reachable_args "$@"
status=0
# A gnome-keyring of the host's on the session's bus holds the program's secrets.
# shellcheck disable=SC2016
runuser -u "$user" -- env -i PATH="$work/peers:/usr/local/bin:/usr/bin:/bin" LANG=C.UTF-8 \
  HOME="$work/home" XDG_RUNTIME_DIR="$work/run" WORK="$work" COMPOSITOR="$compositor" \
  COMPOSITOR_VERSION="$COMPOSITOR_VERSION" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" DISPLAY="$DISPLAY" \
  XAUTHORITY="$XAUTHORITY" SWAYSOCK="$SWAYSOCK" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/bus" \
  XDG_CURRENT_DESKTOP="$XDG_CURRENT_DESKTOP" bash -c '
    eval "$(printf pw | gnome-keyring-daemon --unlock --components=secrets)"
    for _ in $(seq 1 100); do
      dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q "boolean true" && break
      sleep 0.1
    done
    exec "$@"' bash "${args[@]}" || status=$?
copy_out
exit $status
