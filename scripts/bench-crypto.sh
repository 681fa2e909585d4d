#!/usr/bin/env bash
# Crypto throughput next to what OpenSSL itself reaches on this machine, in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build --preset dev --target quillet_crypto_benchmarks >/dev/null
echo "== openssl speed -evp aes-256-gcm (encryption, bytes per second in thousands)"
openssl speed -evp aes-256-gcm -seconds 3 2>/dev/null | tail -2
echo "== Quillet"
build/dev/benchmarks/quillet_crypto_benchmarks --benchmark_repetitions=5 --benchmark_report_aggregates_only=true |
  grep -E 'median'
