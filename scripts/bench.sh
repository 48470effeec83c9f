#!/usr/bin/env bash
# Runs every benchmark program of the release build and prints their figures.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
for b in build/release/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "=== $(basename "$b")"
  PASTURE_LOG=off PASTURE_ASSETS="$PWD/build/release/bin/assets" "$b" --benchmark_counters_tabular=true || status=1
done
exit $status
