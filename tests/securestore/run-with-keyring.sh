#!/usr/bin/env bash
# Runs a command against a real gnome-keyring, in a private D-Bus session with a fresh HOME.
set -euo pipefail
HOME=$(mktemp -d)
export HOME
trap 'rm -rf "$HOME"' EXIT
dbus-run-session -- bash -c '
  export XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  eval "$(printf pw | gnome-keyring-daemon --unlock --components=secrets)"
  # On a busy machine the daemon may not be on the bus yet; wait for it (at most 20 s). Asked of
  # the bus, not of the service: a call to the service would have the bus start a second daemon,
  # whose keyring is locked.
  for _ in $(seq 1 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
      grep -q "boolean true" && break
    sleep 0.2
  done
  "$@"
  status=$?
  rm -rf "$XDG_RUNTIME_DIR"
  exit $status
' bash "$@"
