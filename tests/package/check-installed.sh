#!/usr/bin/env bash
# Installs Quillet's package the way a user does, in a clean minbase root of a Debian release
# (scripts/debian-root.sh run --fresh), and checks the installed application:
#   check-installed.sh DEB OUT
# what the package pulls in (runtime packages only), the command, the program on a display
# capturing a copy, its window's identity and icon, the tray, the launcher started from the
# desktop entry, "Start at login", the network module, and that purging leaves no file behind.
# OUT receives the log of each step, the package lists and file lists compared, and screenshots.
set -uo pipefail
app_id=io.github.quillet.Quillet
user=quillet-user

failures=0
check() { # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failures=$((failures + 1)); fi
}
wait_until() { # seconds, then a command
  local end=$((SECONDS + $1))
  shift
  while [ $SECONDS -lt $end ]; do "$@" && return 0; sleep 0.2; done
  "$@"
}

if [ "${1:-}" = --session ]; then
  # ---- The desktop session, as the user: Xvfb, openbox, a tray, and the installed program. ----
  shots=$2
  export XDG_RUNTIME_DIR=$HOME/runtime XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  # The display, window manager and tray end with the session.
  trap 'kill $(jobs -p) 2>/dev/null' EXIT
  numfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1440x900x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  wait_until 10 test -s "$numfile"
  export DISPLAY=":$(head -n1 "$numfile")"
  wait_until 10 xdpyinfo >/dev/null 2>&1
  openbox --sm-disable >/dev/null 2>&1 &
  wait_until 10 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window'
  # A system tray (XEmbed) along the top edge, dark like most panels.
  trayer --edge top --align right --widthtype request --height 32 --transparent true --alpha 0 \
    --tint 0x303030 >/dev/null 2>&1 &
  wait_until 10 bash -c 'xdotool search --class trayer >/dev/null'
  sleep 1

  running() { quillet sync >/dev/null 2>&1; }
  stop() {
    local pid
    pid=$(pgrep -u "$(id -u)" -x quillet-desktop) || return 0
    kill "$pid"
    wait_until 10 bash -c "! kill -0 $pid 2>/dev/null"
  }
  visible() { xdotool search --onlyvisible --name '^Quillet$' >/dev/null 2>&1; }
  keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
  typed() { xdotool type --delay 15 -- "$1"; sleep 0.2; }

  quillet >"$HOME/quillet.log" 2>&1 &
  check "quillet starts under Xvfb" wait_until 20 running
  check "the installed desktop program runs" bash -c \
    "readlink /proc/\$(pgrep -u $(id -u) -x quillet-desktop)/exe | grep -qx /usr/libexec/quillet/quillet-desktop"
  printf 'copied in the package test' | xclip -selection clipboard
  check "a copy made with xclip is captured" wait_until 10 \
    bash -c "quillet history --json | grep -q '\"text\": \"copied in the package test\"'"
  check "the tray shows the icon" wait_until 10 bash -c "grep -q 'Quillet is running' '$HOME/quillet.log' &&
    ! grep -q -e 'No system tray' -e 'No Icon set' '$HOME/quillet.log'"
  quillet pause >/dev/null
  sleep 0.5
  import -window root -crop 200x40+1240+0 "$shots/tray-paused.png"
  check "the paused tray still has its icon" bash -c "! grep -q 'No Icon set' '$HOME/quillet.log'"
  quillet resume >/dev/null
  quillet toggle
  check "toggle shows the strip" wait_until 10 visible
  sleep 0.6
  import -window root "$shots/strip.png"
  window=$(xdotool search --onlyvisible --name '^Quillet$' | head -n1)
  xprop -id "$window" >"$shots/window-properties.txt"
  # Desktops tie the window to the desktop entry by its class (StartupWMClass), and since Qt 6.5
  # (Debian 13) by the entry's name in a property of the window too.
  wm_class=$(sed -n 's/^StartupWMClass=//p' "/usr/share/applications/$app_id.desktop")
  check "the window's class is the desktop entry's StartupWMClass" \
    grep -q "^WM_CLASS(STRING) = .*\"$wm_class\"$" "$shots/window-properties.txt"
  if [ "$(. /etc/os-release && echo "$VERSION_ID")" != 12 ]; then
    check "the window names the desktop entry" \
      grep -q "^_KDE_NET_WM_DESKTOP_FILE(UTF8_STRING) = \"$app_id\"" "$shots/window-properties.txt"
  fi
  check "the window has an icon" grep -q '^_NET_WM_ICON(CARDINAL)' "$shots/window-properties.txt"

  # "Start at login": the settings open with the keyboard on that switch.
  quillet settings
  sleep 0.8
  xdotool search --onlyvisible --name '^Quillet$' windowactivate --sync >/dev/null 2>&1
  sleep 0.4
  keys space
  entry=$XDG_CONFIG_HOME/autostart/$app_id.desktop
  check "Start at login writes the autostart entry" wait_until 10 test -f "$entry"
  cp "$entry" "$shots/autostart.desktop" 2>/dev/null
  check "the autostart entry starts the installed command" grep -qx 'Exec="/usr/bin/quillet"' "$entry"
  check "the autostart entry has the application's icon" grep -qx "Icon=$app_id" "$entry"
  check "the autostart entry is valid" desktop-file-validate "$entry"
  # Sync on and a sign-in to a closed port: the attempt loads the network module.
  keys Tab space
  keys Tab Tab
  typed "http://127.0.0.1:9"
  keys Tab
  typed "sb_publishable_packagetest"
  keys Tab Tab Tab Tab
  typed "user@example.com"
  keys Tab
  typed "a password"
  keys Return
  import -window root "$shots/settings.png"
  maps="/proc/$(pgrep -u "$(id -u)" -x quillet-desktop)/maps"
  check "signing in loads the installed network module" wait_until 10 \
    grep -q "/usr/lib/.*/quillet/libquillet-network.so" "$maps"
  stop

  # The launcher lists the desktop entry with its icon and starts its command.
  rofi -show drun -show-icons -drun-match-fields name \
    -theme-str 'window {width: 560px;} listview {lines: 4;} element-icon {size: 48px;} * {font: "DejaVu Sans 16";}' \
    >"$HOME/rofi.log" 2>&1 &
  wait_until 10 xdotool search --onlyvisible --class rofi >/dev/null 2>&1
  sleep 0.5
  typed "Quillet"
  sleep 1
  import -window root "$shots/launcher.png"
  keys Return
  check "the launcher starts Quillet from its desktop entry" wait_until 20 running
  stop

  # What the session does at login: the autostart entry's command.
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  eval "set -- $exec_line"
  "$@" >"$HOME/autostart.log" 2>&1 &
  check "the autostart entry's command starts Quillet" wait_until 20 running
  stop
  cp "$HOME"/*.log "$shots/" 2>/dev/null
  exit "$failures"
fi

# ---- As root in the clean root. ----
deb=$1 out=$2
mkdir -p "$out"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q >/dev/null

# What installing the package pulls in, asked before anything else is installed.
apt-get install -s -q "$deb" >"$out/simulated.txt" 2>&1
awk '/^Inst /{print $2}' "$out/simulated.txt" | sort >"$out/pulled.txt"
check "installing pulls in packages" test -s "$out/pulled.txt"
build_tool='(-dev|-dev-bin|-dev-tools)$|^(gcc|g\+\+|cpp|clang|llvm|cmake|ninja-build|make|binutils|pkgconf|pkg-config|build-essential|libc6-dev|qmake6)(-[0-9.]+)?$|^(gcc|g\+\+|cpp|binutils)-'
check "no -dev package, compiler, cmake or other build tool is pulled in" \
  bash -c "! grep -E '$build_tool' '$out/pulled.txt'"
dpkg-query -W -f='${Package}\n' | sort >"$out/packages-before.txt"
apt-get install -y -q "$deb" >"$out/install.log" 2>&1
check "apt installs the package" bash -c "dpkg-query -W quillet >/dev/null"
grep -E '^(Need to get|After this operation)' "$out/install.log"
dpkg-query -W -f='${Package}\n' | sort >"$out/packages-after.txt"
comm -13 "$out/packages-before.txt" "$out/packages-after.txt" >"$out/installed.txt"
check "apt installed what it said it would" cmp -s "$out/installed.txt" <(sed 's/:.*//' "$out/pulled.txt")
check "quillet --version answers" bash -c "quillet --version | grep -q '^quillet [0-9]'"
check "quillet --help answers" bash -c "quillet --help | grep -q 'quillet toggle'"
dpkg-query -L quillet >"$out/package-files.txt"
# Every library the desktop program and the network module name, those they link and those they
# open themselves when first needed, came with the package.
ldconfig -p | awk 'NR > 1 {print $1}' | sort -u >"$out/libraries.txt"
grep -aohE 'lib[A-Za-z0-9_+-]+\.so\.[0-9]+' /usr/libexec/quillet/quillet-desktop \
  /usr/lib/*/quillet/libquillet-network.so | sort -u >"$out/named-libraries.txt"
comm -23 "$out/named-libraries.txt" "$out/libraries.txt" >"$out/missing-libraries.txt"
check "every library the programs name is installed" test ! -s "$out/missing-libraries.txt"
[ ! -s "$out/missing-libraries.txt" ] || cat "$out/missing-libraries.txt"

# The tools the checks use, installed only after the package's own dependencies were checked; and
# what every desktop has: the icon theme, which the package recommends, and the SVG loader of
# the launcher's picture library.
apt-get install -y -q xvfb xauth x11-utils openbox trayer rofi xdotool xclip imagemagick \
  dbus-daemon procps desktop-file-utils appstream hicolor-icon-theme librsvg2-common \
  >"$out/tools.log" 2>&1 ||
  { tail "$out/tools.log"; echo "FAIL - the test tools could not be installed"; exit 1; }
# The release's own validators on the installed desktop entry and metainfo.
check "the installed desktop entry is valid here" desktop-file-validate "/usr/share/applications/$app_id.desktop"
check "the installed metainfo is valid here" bash -c \
  "appstreamcli validate --no-net /usr/share/metainfo/$app_id.metainfo.xml >'$out/appstream.txt' 2>&1"
useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)

# Every file of the system but the user's own data and apt's and dpkg's records.
snapshot() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
    -o -path "$home" -o -path /root -o -path /var/lib/dpkg -o -path /var/lib/apt \
    -o -path /var/cache/apt -o -path /var/cache/debconf -o -path /var/log \) -prune -o -print | sort
}
snapshot >"$out/files-installed.txt"

# The session runs as the user, from a copy of this script that the user can read wherever the
# checkout is.
shots=/tmp/quillet-shots
mkdir -p "$shots"
chown "$user" "$shots"
install -m 755 "$0" /tmp/quillet-session.sh
runuser -u "$user" -- env -i HOME="$home" USER="$user" LANG=C.UTF-8 PATH=/usr/bin:/bin \
  dbus-run-session -- bash /tmp/quillet-session.sh --session "$shots"
failures=$((failures + $?))
cp "$shots"/* "$out/"

# Purging takes every file of the package away, and leaves nothing else behind.
apt-get purge -y -q quillet >"$out/purge.log" 2>&1
check "apt purges the package" bash -c "! dpkg-query -W -f='\${Status}' quillet 2>/dev/null | grep -q installed"
left=()
while IFS= read -r path; do
  [ -e "$path" ] || continue
  [ -d "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
  left+=("$path")
done <"$out/package-files.txt"
printf '%s\n' "${left[@]}" >"$out/left-behind.txt"
check "no file of the package is left behind" test ${#left[@]} -eq 0
snapshot >"$out/files-purged.txt"
comm -13 "$out/files-installed.txt" "$out/files-purged.txt" >"$out/files-new.txt"
check "nothing new outside the user's folder after the purge" test ! -s "$out/files-new.txt"
[ ! -s "$out/left-behind.txt" ] || cat "$out/left-behind.txt"
[ ! -s "$out/files-new.txt" ] || cat "$out/files-new.txt"
echo "$failures failed"
exit "$failures"
