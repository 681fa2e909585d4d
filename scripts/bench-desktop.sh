#!/usr/bin/env bash
# Whole-program figures of the desktop program under Xvfb, beside CopyQ (Debian's copyq, installed
# here when missing): start, memory, showing, copy latency, durability, idle cost, commands.
# Optional arguments: idle seconds (60), number of copies (25).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v copyq >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends copyq >/dev/null
fi
# PRESET=ci measures the tree the tests built instead of the dev one.
preset=${PRESET:-dev}
[ -d "build/$preset" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target quillet quillet_seed_history >/dev/null
exec tests/securestore/run-with-keyring.sh tests/x11/run-with-display.sh \
  "$PWD/benchmarks/desktop.sh" "$PWD/build/$preset/src/app/quillet" \
  "$PWD/build/$preset/benchmarks/quillet_seed_history" "${1:-60}" "${2:-25}"
