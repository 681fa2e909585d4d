#!/usr/bin/env bash
# Installs what the tests need, builds everything with warnings as errors and runs every test
# lane: unit, secure store (real gnome-keyring), crash safety, sync, X11 (Xvfb + openbox).
# Benchmarks are built, not run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
npm ci --prefix tools/localbase/conformance --no-audit --no-fund >/dev/null
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci --timeout 600 --output-on-failure
