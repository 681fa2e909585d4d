#!/usr/bin/env bash
# Debian roots for the lanes that test on other releases, cached on this machine.
#
#   debian-root.sh path SUITE                 the cached minbase root of SUITE (made when missing)
#   debian-root.sh run [--fresh|--layer NAME] SUITE [--bind DIR]... -- CMD [ARG]...
#
# SUITE is bookworm, trixie or forky. `run` mounts a root and runs CMD inside it as root, with
# /proc, /sys, /dev, /dev/pts, /dev/shm, /tmp/.X11-unix, the checkout and every --bind DIR at the
# same paths as outside, and an empty /tmp of its own. The base root is never changed by `run`:
# --layer NAME keeps what CMD installs in a layer of that name (reused by later runs, made again
# when the base is), --fresh (the default) throws it away afterwards, so each run starts from a
# clean minbase system.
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

mounted=()
cleanup() {
  local i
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

run_in_root() {
  local layer="" binds=()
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
      *) die "unexpected '$1' before --" ;;
    esac
    shift
  done
  [ "${1:-}" = -- ] || die "run needs -- CMD"
  shift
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
  local status=0
  chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" || status=$?
  return $status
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
  *)
    sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
    ;;
esac
