#!/usr/bin/env bash
# Enter in the strip to the text in the active window's field (paste into the active window),
# the real program under Xvfb + openbox. Optional argument: rounds (20).
set -euo pipefail
cd "$(dirname "$0")/.."
# PRESET=ci measures the tree the tests built instead of the dev one.
preset=${PRESET:-dev}
[ -d "build/$preset" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target quillet x11_peer paste_switch >/dev/null
exec tests/securestore/run-with-keyring.sh tests/x11/run-with-display.sh \
  "$PWD/benchmarks/paste.sh" "$PWD/build/$preset/src/app/quillet" \
  "$PWD/build/$preset/tests/x11/x11_peer" "$PWD/build/$preset/tests/x11/paste_switch" "${1:-20}"
