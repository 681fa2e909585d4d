#!/usr/bin/env bash
# Copy latency on a Wayland session (headless sway, wl-copy) beside the same figure on X11
# (Xvfb, xclip): the time from the copy to the entry committed to disk, median of 20 by default.
# Optional argument: number of copies (20).
set -euo pipefail
cd "$(dirname "$0")/.."
# PRESET=ci measures the tree the tests built instead of the dev one.
preset=${PRESET:-dev}
[ -d "build/$preset" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target quillet >/dev/null
quillet="$PWD/build/$preset/src/app/quillet"
copies=${1:-20}
echo "== Wayland (sway, data-control)"
tests/wayland/run-compositor.sh sway "$PWD/benchmarks/copy-latency.sh" "$quillet" wl-copy "$copies"
echo "== X11 (Xvfb)"
tests/securestore/run-with-keyring.sh tests/x11/run-with-display.sh \
  "$PWD/benchmarks/copy-latency.sh" "$quillet" xclip "$copies"
