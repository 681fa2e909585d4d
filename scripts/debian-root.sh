#!/usr/bin/env bash
# Debian roots for the lanes that test on other releases, cached on this machine.
#
#   debian-root.sh path SUITE                 the cached minbase root of SUITE (made when missing)
#   debian-root.sh run [--fresh|--layer NAME] SUITE [--bind DIR]... [--user NAME] -- CMD [ARG]...
#   debian-root.sh start [--fresh|--layer NAME] SUITE [--bind DIR]...   prints a SESSION folder
#   debian-root.sh exec SESSION [--user NAME] -- CMD [ARG]...
#   debian-root.sh stop SESSION
#
# SUITE is bookworm, trixie or forky. `run` mounts a root and runs CMD inside it as root, with
# /proc, /sys, /dev, /dev/pts, /dev/shm, /tmp/.X11-unix, the checkout and every --bind DIR at the
# same paths as outside, and an empty /tmp of its own. The base root is never changed by `run`:
# --layer NAME keeps what CMD installs in a layer of that name (reused by later runs, made again
# when the base is), --fresh (the default) throws it away afterwards, so each run starts from a
# clean minbase system. --user NAME runs CMD as the machine's user NAME instead, with the same uid
# and gid inside (added to the root's account files when missing), so that both sides may share a
# runtime folder. `start` mounts a root the same way and keeps it mounted in the background
# (holding its layer) until `stop`, which first ends whatever still runs in it; `exec` runs
# commands in it meanwhile.
#
# The cache is $QUILLET_ROOT_CACHE (default /var/cache/quillet-roots); the mirror is the one this
# machine's apt uses.
set -euo pipefail

cache=${QUILLET_ROOT_CACHE:-/var/cache/quillet-roots}
checkout=$(cd "$(dirname "$0")/.." && pwd)

die() {
  echo "debian-root: $*" >&2
  exit 2
}

mirror() {
  local uri=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri=$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk '$1 == "deb" && $0 !~ /security/ {for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) {print $i; exit}}' \
      /etc/apt/sources.list)
  fi
  echo "${uri:-http://deb.debian.org/debian}"
}

check_suite() {
  case "$1" in
    bookworm | trixie | forky) ;;
    *) die "unknown suite '$1' (bookworm, trixie or forky)" ;;
  esac
}

ensure_debootstrap() {
  command -v debootstrap >/dev/null 2>&1 && return
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap >/dev/null ||
    { apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -q --no-install-recommends debootstrap >/dev/null; }
}

# Makes $cache/SUITE/base unless a complete one is there. A root is complete once its stamp is
# written, so a run cut short is made again from nothing.
make_base() {
  local suite=$1 dir="$cache/$1"
  mkdir -p "$dir"
  exec 8>"$dir/lock"
  flock 8
  if [ -f "$dir/base.stamp" ] && [ -d "$dir/base/usr" ]; then
    flock -u 8
    return
  fi
  ensure_debootstrap
  rm -rf "$dir/base" "$dir/base.partial"
  local script=() url
  url=$(mirror)
  # Older debootstrap releases have no script for the testing suite; sid's fits it.
  if [ "$suite" = forky ] && [ ! -e /usr/share/debootstrap/scripts/forky ]; then
    script=(/usr/share/debootstrap/scripts/sid)
  fi
  echo "debian-root: making a $suite root from $url (a few minutes)" >&2
  if ! debootstrap --variant=minbase "$suite" "$dir/base.partial" "$url" "${script[@]}" \
    >"$dir/debootstrap.log" 2>&1; then
    tail -20 "$dir/debootstrap.log" >&2
    die "debootstrap of $suite failed (log: $dir/debootstrap.log)"
  fi
  local root="$dir/base.partial"
  # The testing suite's Release file may be past its Valid-Until between uploads.
  printf 'Acquire::Check-Valid-Until "false";\nAPT::Install-Recommends "false";\n' \
    >"$root/etc/apt/apt.conf.d/90quillet"
  echo "deb $url $suite main" >"$root/etc/apt/sources.list"
  # Packages never start services in a root.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod 755 "$root/usr/sbin/policy-rc.d"
  mv "$root" "$dir/base"
  date -u +%s%N >"$dir/base.stamp"
  flock -u 8
}

# Whether process $1 exists and has not ended (a zombie has, whenever it is reaped).
running() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  [ "$(echo "${stat##*) }" | cut -c1)" != Z ]
}

# Ends the processes whose root is $1 (started in it by this run or session): politely, then
# not.
end_processes_in() {
  local root=$1 signal pid alive
  for signal in TERM KILL; do
    local pids=()
    while read -r pid; do
      [[ $pid =~ ^[0-9]+$ ]] && pids+=("$pid")
    done < <(find /proc -mindepth 2 -maxdepth 2 -name root -lname "$root" 2>/dev/null | cut -d/ -f3)
    [ ${#pids[@]} -eq 0 ] && return 0
    kill -"$signal" "${pids[@]}" 2>/dev/null || true
    for _ in $(seq 1 30); do
      alive=0
      for pid in "${pids[@]}"; do running "$pid" && alive=1; done
      [ $alive -eq 0 ] && break
      sleep 0.1
    done
  done
}

mounted=()
cleanup() {
  local i
  if [ -n "${root:-}" ] && [ -d "$root" ]; then end_processes_in "$root"; fi
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[$i]}" 2>/dev/null || true
  done
  if [ -n "${scratch:-}" ]; then rm -rf "$scratch"; fi
  if [ -n "${root:-}" ] && [[ $root == /tmp/quillet-root.* ]]; then rmdir "$root" 2>/dev/null || true; fi
}

bind_into() {
  local source=$1 root=$2
  [ -e "$source" ] || return 0
  mkdir -p "$root$source"
  mount --bind "$source" "$root$source"
  mounted+=("$root$source")
}

# Mounts the root to run in at $root: the base with a layer over it (overlayfs), or, where
# overlayfs cannot be mounted, a copy of the base.
mount_root() {
  local dir=$1 layer=$2
  if [ -n "$layer" ]; then
    local upper="$dir/layer-$layer"
    if [ ! -f "$upper.stamp" ] || ! cmp -s "$upper.stamp" "$dir/base.stamp"; then
      rm -rf "$upper" "$upper.copy" "$upper.work"
      mkdir -p "$upper" "$upper.work"
      cp "$dir/base.stamp" "$upper.stamp"
    fi
    work="$upper.work"
  else
    scratch=$(mktemp -d "$dir/fresh.XXXXXX")
    upper="$scratch/upper"
    work="$scratch/work"
    mkdir -p "$upper" "$work"
  fi
  root=$(mktemp -d "/tmp/quillet-root.XXXXXX")
  if mount -t overlay overlay -o "lowerdir=$dir/base,upperdir=$upper,workdir=$work" "$root" \
    2>/dev/null; then
    mounted+=("$root")
    return
  fi
  # No overlayfs here: a layer is a whole copy of the base, made once; a fresh root a new copy.
  local copy="$upper.copy"
  [ -z "$layer" ] && copy="$scratch/root"
  if [ ! -d "$copy/usr" ]; then
    rm -rf "$copy.partial"
    cp -a "$dir/base" "$copy.partial"
    mv "$copy.partial" "$copy"
  fi
  rmdir "$root"
  root=$copy
}

# The certificate authorities this machine adds to Debian's (a proxy's on the way to the package
# registries, say) are trusted in the root too, as on any machine of this network: copied where
# ca-certificates takes them from, and its bundle made again when they changed.
local_authorities() {
  local root=$1 source=/usr/local/share/ca-certificates
  [ -d "$source" ] || return 0
  if ! diff -r "$source" "$root$source" >/dev/null 2>&1; then
    rm -rf "$root$source"
    mkdir -p "$(dirname "$root$source")"
    cp -a "$source" "$root$source"
    if [ -x "$root/usr/sbin/update-ca-certificates" ]; then
      chroot "$root" /usr/sbin/update-ca-certificates >/dev/null 2>&1 || true
    fi
  fi
}

# Runs CMD in the mounted root $1, as root or (when $2 is not empty) as the machine's user $2.
enter_root() {
  local root=$1 user=$2
  shift 2
  local env=(/usr/bin/env -i TERM="${TERM:-dumb}" LANG=C.UTF-8
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
  if [ -z "$user" ]; then
    chroot "$root" "${env[@]}" HOME=/root "$@"
    return
  fi
  local uid gid
  uid=$(id -u "$user") && gid=$(id -g "$user") || die "no user '$user' on this machine"
  grep -q "^$user:" "$root/etc/group" ||
    echo "$user:x:$gid:" >>"$root/etc/group"
  grep -q "^$user:" "$root/etc/passwd" ||
    echo "$user:x:$uid:$gid::/nonexistent:/usr/sbin/nologin" >>"$root/etc/passwd"
  chroot --userspec="$uid:$gid" --groups="$gid" "$root" "${env[@]}" HOME=/nonexistent "$@"
}

run_in_root() {
  local layer="" binds=() user="" hold=""
  if [ "${1:-}" = --hold ]; then hold=$2; shift 2; fi
  while [ $# -gt 0 ]; do
    case "$1" in
      --fresh) layer="" ;;
      --layer) layer=$2; shift ;;
      *) break ;;
    esac
    shift
  done
  local suite=${1:-}
  check_suite "$suite"
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    case "$1" in
      --bind) binds+=("$2"); shift ;;
      --user) user=$2; shift ;;
      *) die "unexpected '$1' before --" ;;
    esac
    shift
  done
  if [ -z "$hold" ]; then
    [ "${1:-}" = -- ] || die "run needs -- CMD"
    shift
  fi
  make_base "$suite"
  local dir="$cache/$suite"
  if [ -n "$layer" ]; then
    # One run at a time per layer: overlayfs takes an upper folder once.
    exec 9>"$dir/layer-$layer.lock"
    flock 9
  fi
  trap cleanup EXIT
  mount_root "$dir" "$layer"
  mount -t proc proc "$root/proc" && mounted+=("$root/proc")
  # A /tmp of its own for each run, as after a boot: nothing a run left there (sockets, servers'
  # folders, X locks) outlives it, in a layer or not.
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp" && mounted+=("$root/tmp")
  local d
  for d in /sys /dev /dev/pts /dev/shm /tmp/.X11-unix "$checkout" "${binds[@]}"; do
    bind_into "$d" "$root"
  done
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
  local_authorities "$root"
  if [ -n "$hold" ]; then
    # Mounted for a session: say where, then keep it until `stop` (TERM) ends this process.
    echo "$root" >"$hold/root.partial" && mv "$hold/root.partial" "$hold/root"
    sleep infinity 9>&- &
    local sleeper=$!
    trap 'kill $sleeper; exit 0' TERM INT
    wait $sleeper
    return 0
  fi
  local status=0
  enter_root "$root" "$user" "$@" || status=$?
  return $status
}

# A session's folder holds the holder's pid, its log and, once mounted, the root's path.
start_session() {
  local session
  session=$(mktemp -d /tmp/quillet-root-session.XXXXXX)
  setsid bash "$0" _hold "$session" "$@" </dev/null >"$session/log" 2>&1 &
  echo $! >"$session/pid"
  while [ ! -f "$session/root" ]; do
    if ! kill -0 "$(cat "$session/pid")" 2>/dev/null; then
      cat "$session/log" >&2
      rm -rf "$session"
      die "the root could not be mounted"
    fi
    sleep 0.1
  done
  echo "$session"
}

session_root() {
  [ -f "${1:-}/root" ] || die "no session at '${1:-}'"
  cat "$1/root"
}

exec_in_session() {
  local root user=""
  root=$(session_root "${1:-}")
  shift
  if [ "${1:-}" = --user ]; then user=$2; shift 2; fi
  [ "${1:-}" = -- ] || die "exec needs -- CMD"
  shift
  enter_root "$root" "$user" "$@"
}

stop_session() {
  local session=$1 pid
  [ -f "$session/pid" ] || die "no session at '$session'"
  pid=$(cat "$session/pid")
  kill -TERM "$pid" 2>/dev/null || true
  while running "$pid"; do sleep 0.05; done
  rm -rf "$session"
}

case "${1:-}" in
  path)
    check_suite "${2:-}"
    make_base "$2"
    echo "$cache/$2/base"
    ;;
  run)
    shift
    run_in_root "$@"
    ;;
  start)
    shift
    start_session "$@"
    ;;
  _hold)
    run_in_root --hold "$2" "${@:3}"
    ;;
  exec)
    shift
    exec_in_session "$@"
    ;;
  stop)
    stop_session "${2:-}"
    ;;
  *)
    sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
    ;;
esac
