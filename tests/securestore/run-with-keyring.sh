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
  "$@"
  status=$?
  rm -rf "$XDG_RUNTIME_DIR"
  exit $status
' bash "$@"
