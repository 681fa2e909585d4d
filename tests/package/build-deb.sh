#!/usr/bin/env bash
# Builds Quillet's Debian package for the Debian release this runs on, with Debian's build flags,
# and runs lintian on it:
#   build-deb.sh [--install-build-deps]
# The package lands in build/package-<codename>/ of the checkout, with lintian's findings in
# lintian.txt beside it; the last line printed is the package's path. --install-build-deps first
# installs with apt-get what the build needs (for a root of another release; on the development
# machine scripts/install-deps.sh has installed it). Fails on a lintian error.
set -euo pipefail
cd "$(dirname "$0")/../.."

build_depends=(
  build-essential cmake ninja-build pkg-config dpkg-dev lintian librsvg2-bin
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-websockets-dev qt6-httpserver-dev
  qcoro-qt6-dev qtkeychain-qt6-dev libssl-dev nlohmann-json3-dev libzip-dev libqrencode-dev
  libargon2-dev libzxcvbn-dev
  libxcb1-dev libxcb-xtest0-dev libgl-dev libsqlite3-dev libwayland-dev libwayland-bin
)
# Qt's SVG plugins, which the package depends on: in a package of their own since Debian 13.
if apt-cache show qt6-svg-plugins >/dev/null 2>&1; then build_depends+=(qt6-svg-plugins); fi
if [ "${1:-}" = --install-build-deps ]; then
  missing=()
  for p in "${build_depends[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null
    apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
build=build/package-$codename
# Debian's flags (hardened), without debugging information: the package's programs are stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g DEB_CFLAGS_MAINT_STRIP=-g
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) -DNDEBUG"
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS) -DNDEBUG"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS CFLAGS LDFLAGS
rm -rf "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUILLET_BUILD_TESTS=OFF -DQUILLET_BUILD_BENCHMARKS=OFF -DQUILLET_DEBIAN_PACKAGE=ON >/dev/null
cmake --build "$build" >"$build/build.log" 2>&1 || { tail -40 "$build/build.log"; exit 1; }
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$PWD/$build"/quillet_*.deb)
status=0
lintian --info --display-info --pedantic "$deb" >"$build/lintian.txt" 2>&1 || status=$?
cat "$build/lintian.txt" >&2
if grep -q '^E:' "$build/lintian.txt"; then
  echo "lintian found errors in $deb" >&2
  exit 1
fi
[ "$status" -le 2 ] || { echo "lintian failed ($status)" >&2; exit 1; }
echo "$deb"
