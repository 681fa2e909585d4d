#!/usr/bin/env bash
# The Debian 13 lane: in a trixie root (scripts/debian-root.sh, layer "dev", which keeps the
# build dependencies between runs), installs what Quillet needs with scripts/install-deps.sh,
# builds the ci preset (warnings are errors) into build/debian13 and runs the unit, widgets, x11
# and sync lanes there, as root like CI. Each step's time is printed.
#
# The conformance suite's node_modules of the checkout is the host's: the root installs its own
# (npm ci from the same lock) in build/debian13/conformance and sees it in that place, through a
# bind mount of its own, so that an npm ci on one side never removes what the other runs.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
build=build/debian13

if [ "${1:-}" != --in-root ]; then
  exec bash scripts/debian-root.sh run --layer dev trixie -- bash "$here/scripts/test-debian13.sh" --in-root
fi

mkdir -p "$build"
step_start=$SECONDS
step() { # name: reports the previous step's time, then names the next
  [ -n "${step_name:-}" ] && echo "== debian13: $step_name took $((SECONDS - step_start)) s"
  step_name=$1
  step_start=$SECONDS
  [ -n "$step_name" ] && echo "== debian13: $step_name"
  return 0
}

step "install-deps"
if ! bash scripts/install-deps.sh >"$build/install-deps.log" 2>&1; then
  tail -n 40 "$build/install-deps.log"
  exit 1
fi
# D-Bus (and with it the keyring of the x11 and sync lanes) needs the machine's identifier, which a
# minbase root lacks.
[ -s /etc/machine-id ] || dbus-uuidgen >/etc/machine-id

step "npm ci (conformance)"
modules=$here/$build/conformance
mkdir -p "$modules"
cp tools/localbase/conformance/package.json tools/localbase/conformance/package-lock.json "$modules/"
# Node 20, Debian 13's, is older than supabase-js asks for (22); npm's warning is left out, and
# the suite runs on it.
npm ci --prefix "$modules" --no-audit --no-fund --loglevel=error >/dev/null

step "build"
cmake --preset ci -B "$build" >/dev/null
cmake --build "$build"

step "tests"
mkdir -p tools/localbase/conformance/node_modules
status=0
unshare --mount --propagation private -- bash -ec '
  mount --bind "$1/node_modules" tools/localbase/conformance/node_modules
  ctest --test-dir "$2" -L "unit|widgets|x11|sync" --timeout 600 --output-on-failure
' bash "$modules" "$build" || status=$?
step ""
exit "$status"
