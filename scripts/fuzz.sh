#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with the release's clang (scripts/release-versions.sh;
# preset "fuzz": ASan + UBSan) and runs each for the given number of seconds (default 60),
# starting from its seed corpus in fuzz/corpus.
# New inputs go to a scratch folder, crashes to build/fuzz/crashes, each run's log to
# build/fuzz/logs. Exits non-zero when a target crashed, leaked, hung or ran out of memory.
# Usage: scripts/fuzz.sh [seconds] [target ...]   (targets: the fuzz/fuzz_*.cpp names)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

bash scripts/install-deps.sh
source scripts/release-versions.sh
release_versions
clang=$release_clang
# A build folder configured with another clang (another release's) is configured afresh: CMake
# would keep that clang's tools.
compiler=$(command -v "clang++-$clang")
cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build/fuzz/CMakeCache.txt 2>/dev/null || true)
fresh=()
[ "$cached" = "$compiler" ] || fresh=(--fresh)
cmake --preset fuzz "${fresh[@]}" -DCMAKE_C_COMPILER="clang-$clang" -DCMAKE_CXX_COMPILER="$compiler" \
  >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"
mkdir -p build/fuzz/crashes build/fuzz/logs
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
failed=()
for target in "${targets[@]}"; do
  scratch=$(mktemp -d)
  log=build/fuzz/logs/$target.log
  echo "== $target for ${seconds}s"
  status=0
  build/fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -dict=fuzz/json.dict -artifact_prefix=build/fuzz/crashes/"$target"- "$scratch" fuzz/corpus/"$target" \
    >"$log" 2>&1 || status=$?
  rm -rf "$scratch"
  grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::average_exec_per_sec)' "$log" ||
    true
  if [ "$status" -ne 0 ]; then
    echo "!! $target failed (exit status $status); the end of $log:"
    tail -n 40 "$log"
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets that failed: ${failed[*]} (inputs in build/fuzz/crashes)"
  exit 1
fi
