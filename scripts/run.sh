#!/usr/bin/env bash
# Installs what Quillet needs, builds it and starts it on the current display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev --target quillet
exec build/dev/src/app/quillet "$@"
