#!/usr/bin/env bash
# Installs what the tests need, builds everything with warnings as errors and runs every test
# lane: unit, secure store (real gnome-keyring), crash safety, sync, X11 (Xvfb + openbox), Wayland
# (headless sway, KWin and weston with XWayland, and today's KWin, sway and GNOME Shell from Debian
# trixie and forky roots, made and cached by tests/wayland/run-in-root.sh); then
# runs every libFuzzer target for a short while; then
# builds again with AddressSanitizer and UndefinedBehaviorSanitizer and runs the unit, widget and
# X11 lanes on that build; then builds and runs the unit, widget, X11 and sync lanes again on
# Debian 13 (scripts/test-debian13.sh). Benchmarks are built, not run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
npm ci --prefix tools/localbase/conformance --no-audit --no-fund >/dev/null
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci --timeout 600 --output-on-failure
# The Debian packages of Debian 12 and 13, each installed and exercised in a clean root of its release.
bash tests/package/package-test.sh

# Fuzz lane: the libFuzzer targets are built (the release's clang) and each runs for 20 s from its
# seed corpus, so that neither the build nor a reader fed by the hosted service rots unnoticed.
bash scripts/fuzz.sh 20

# Sanitizer lane. Frames of coroutines still suspended when a test process ends would read as
# leaks, so leak detection is off; every other finding fails the test.
cmake --preset asan >/dev/null
cmake --build --preset asan
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --preset asan -L 'unit|widgets|x11' --timeout 900 --output-on-failure

# Debian 13 lane: the ci build and its unit, widget, X11 and sync lanes in a cached trixie root.
bash scripts/test-debian13.sh
