#!/usr/bin/env bash
# One device of fault-devices.sh, inside its own keyring session and X display: prepares the
# installation, starts quillet, then runs the commands the scenario hands it through the shared
# folder (ROLE.N.cmd, answered by ROLE.N.out and ROLE.N.rc) until it is told "quit".
set -uo pipefail
role=$1 quillet=$2 device_setup=$3 url=$4 anon=$5 email=$6 password=$7 passphrase=$8 shared=$9
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" QUILLET=$quillet
faketime_lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1

# What the scenario may ask for; each succeeds or fails.
wait_until() { # seconds, then a command
  local end=$((SECONDS + $1)); shift
  while [ $SECONDS -lt $end ]; do "$@" && return 0; sleep 0.3; done
  "$@"
}
report() { "$QUILLET" sync --json 2>/dev/null; }
# The report's fields as a Python expression over r, e.g. ask 'r["pending"] == 3'.
ask() { report | python3 -c 'import json,sys; r=json.load(sys.stdin); sys.exit(0 if eval(sys.argv[1]) else 1)' "$1" 2>/dev/null; }
in_step() { ask 'r["status"] == "synced" and r["pending"] == 0 and r["email"]'; }
offline() { ask 'r["status"] == "error" and (r["message"] or "").startswith("Offline")'; }
project_paused() { ask 'r["status"] == "paused" and r["message"] == "Your Supabase project is paused. Restore it in the Supabase dashboard." and r["email"]'; }
encryption() { ask "r[\"encryption\"] == \"$1\""; }
signed_in() { ask 'r["email"]'; }
copy() { printf '%s' "$1" | xclip -selection clipboard; }
copy_image() { xclip -selection clipboard -t image/png -i "$1"; }
history_json() { "$QUILLET" history --json; }
has() { history_json | python3 -c 'import json,sys; sys.exit(0 if any(i.get("text") == sys.argv[1] for i in json.load(sys.stdin)) else 1)' "$1"; }
lacks() { ! has "$1"; }
# "ID PATH" of the newest image entry.
newest_image() { history_json | python3 -c 'import json,sys; i=next((i for i in json.load(sys.stdin) if i["type"] == "image"), None); i and print(i["id"], i.get("imageUrl", "")); sys.exit(0 if i else 1)'; }
# The image file of an entry, once it is there.
image_of() { history_json | python3 -c 'import json,os,sys; p=([i.get("imageUrl") for i in json.load(sys.stdin) if i["id"] == sys.argv[1]] or [None])[0]; ok=bool(p) and os.path.isfile(p); ok and print(p); sys.exit(0 if ok else 1)' "$1"; }
strip_shown() { xdotool search --onlyvisible --name '^Quillet$' >/dev/null 2>&1; }
# Erases the newest entry from the strip's card menu, as a user at the keyboard would.
erase_newest() {
  "$QUILLET" toggle && wait_until 10 strip_shown && sleep 0.5 &&
    xdotool key shift+F10 && sleep 0.5 && xdotool key End && sleep 0.2 && xdotool key Return &&
    sleep 0.5 && "$QUILLET" toggle
}
screenshot() { import -window root "$1"; }
# quillet in the background; with an argument (as libfaketime takes it, "+1h") on a moved clock.
start() {
  if [ -n "${1:-}" ]; then
    LD_PRELOAD=$faketime_lib FAKETIME="$1" FAKETIME_DONT_FAKE_MONOTONIC=1 \
      "$QUILLET" >>"$HOME/quillet.log" 2>&1 &
  else
    "$QUILLET" >>"$HOME/quillet.log" 2>&1 &
  fi
  echo $! >"$HOME/quillet.pid"
  wait_until 30 ask 'r["status"] is not None'
}
stop() {
  local pid
  pid=$(cat "$HOME/quillet.pid")
  kill "$pid" 2>/dev/null
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
}
restart() { stop && start "$@"; }
# quillet again, on this session's accessibility bus (started once), as for a screen reader.
restart_accessible() {
  if [ ! -e "$HOME/atspi.pid" ]; then
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    echo $! >"$HOME/atspi.pid"
    wait_until 20 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
      org.a11y.Bus.GetAddress >/dev/null 2>&1 || return 1
  fi
  stop && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 start
}
# Privacy's "Strengthen encryption" pressed in the settings window through the accessibility bus.
strengthen() {
  "$QUILLET" settings && "$HERE/a11y_press.py" Privacy "Strengthen encryption"
}
# Neither the account's password, the passphrase nor a login token (a JWT: the devices use the
# project's publishable key, which is none) in the log, the preferences or the data; the login is
# in the keyring, which keeps it encrypted.
no_secrets() {
  ! grep -rqF -e "$PASSWORD" -e "$PASSPHRASE" "$HOME/quillet.log" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" &&
    ! grep -rqaE 'eyJ[A-Za-z0-9_-]+\.eyJ' "$HOME/quillet.log" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
}
export -f wait_until report ask in_step offline project_paused encryption signed_in copy copy_image \
  history_json has lacks newest_image image_of strip_shown erase_newest screenshot start stop \
  restart restart_accessible strengthen no_secrets
export faketime_lib PASSWORD=$password PASSPHRASE=$passphrase HERE=$(cd "$(dirname "$0")" && pwd)

if ! "$device_setup" "$url" "$anon" "$email" "$password" "$passphrase" || ! start; then
  echo "$role: the device could not be prepared"
  exit 1
fi
touch "$shared/$role.ready"
n=0
while :; do
  n=$((n + 1))
  base="$shared/$role.$n"
  while [ ! -e "$base.cmd" ]; do sleep 0.1; done
  command=$(cat "$base.cmd")
  if [ "$command" = quit ]; then
    stop
    [ -e "$HOME/atspi.pid" ] && kill "$(cat "$HOME/atspi.pid")" 2>/dev/null
    echo "--- $role: the end of quillet's log"
    tail -n 15 "$HOME/quillet.log"
    : >"$base.out"
    echo 0 >"$base.rc"
    exit 0
  fi
  bash -c "$command" >"$base.out" 2>&1
  echo $? >"$base.rc.part"
  mv "$base.rc.part" "$base.rc"
done
