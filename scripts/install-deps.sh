#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test Quillet.
# Idempotent: packages already present are left alone. Versioned packages (clang and its
# libFuzzer runtime, the PostgreSQL server and its wal2json plugin) are the ones this Debian
# release carries (scripts/release-versions.sh), so the same list installs on Debian 12 and 13.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/release-versions.sh"
export DEBIAN_FRONTEND=noninteractive

# A fresh machine has no package lists yet, and then no versioned name can be looked up.
updated=0
update() {
  [ "$updated" = 1 ] && return
  apt-get update -q
  updated=1
}
compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null || update
release_versions 2>/dev/null || { update; release_versions; }
clang=$release_clang
postgresql=$release_postgresql

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format
  # libFuzzer targets
  "clang-$clang" "libclang-rt-$clang-dev"
  # libraries
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-svg-dev qt6-websockets-dev
  qt6-httpserver-dev libqt6svg6 qcoro-qt6-dev qtkeychain-qt6-dev
  # translations: lupdate and lrelease, and Qt's own catalogues (the standard buttons)
  qt6-l10n-tools qt6-translations-l10n
  libssl-dev nlohmann-json3-dev libzip-dev libqrencode-dev libxcb1-dev libxcb-xtest0-dev
  libargon2-dev libzxcvbn-dev
  libgl-dev libbenchmark-dev libsqlite3-dev libwayland-dev libwayland-bin
  # runtime helpers for tests
  xvfb xauth x11-utils openbox xclip xdotool imagemagick unzip dbus dbus-x11
  gnome-keyring libsecret-tools zbar-tools faketime at-spi2-core python3-pyatspi
  "postgresql-$postgresql" "postgresql-$postgresql-wal2json" libpq-dev python3
  qt6-qpa-plugins libqt6sql6 fonts-dejavu-core
  # packaging: icons rendered at build time, the desktop's validators, lintian
  librsvg2-bin desktop-file-utils appstream lintian
  # Wayland lane: headless compositors with XWayland, and wl-clipboard as the outside peer
  sway kwin-wayland weston xwayland wl-clipboard grim
  # the Wayland text field that the paste lands in (Qt's Wayland platform), the keymap test
  qt6-wayland libxkbcommon-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  update
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Node.js (with npm) for the interoperability and conformance tests; the machine may already
# carry its own build, which must not be replaced.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  update
  apt-get install -y -q --no-install-recommends nodejs npm
fi
