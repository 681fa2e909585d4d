#!/usr/bin/env bash
# The hosted backend's client beside the official JS client, on one local stack in one run.
# Build first (cmake --preset dev && cmake --build --preset dev); npm ci in
# tools/localbase/conformance.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build/dev}
dir=$(mktemp -d)
trap 'tools/localbase/localbase.sh stop "$dir" >/dev/null 2>&1 || true; rm -rf "$dir"' EXIT
export QUILLET_LOCALBASE="$build/tools/localbase/quillet_localbase"
export QUILLET_SETUP_SQL="$build/tools/localbase/quillet_setup_sql"
info=$(tools/localbase/localbase.sh start "$dir" | tail -n1)
field() { python3 -c "import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])" "$info" "$1"; }
export QUILLET_LOCALBASE_URL=$(field url)
export QUILLET_LOCALBASE_ANON_KEY=$(field anon_key)
export QUILLET_LOCALBASE_SERVICE_KEY=$(field service_key)
"$build/benchmarks/quillet_sync_benchmarks" --benchmark_counters_tabular=true
node tools/localbase/conformance/bench.mjs
"$build/benchmarks/quillet_syncengine_benchmarks" --benchmark_filter=CopyToOtherDevice
"$build/benchmarks/quillet_syncengine_benchmarks" --benchmark_filter=Reconnect
