#!/usr/bin/env bash
# Board hour of an earlier commit against the working tree, side by side in one run.
#
#   scripts/bench-compare.sh [BASE] [ROUNDS]      BASE: a commit (default: origin of this branch, main)
#
# BASE's sources are exported to build/compare/BASE (ignored by git) with this tree's bench/ copied
# over them, so both sides run the same benchmark; both are built with the release preset. Then the
# two benchmark programs run alternately, ROUNDS times each (default 5), on the held board (25
# animals, automatic merging off, store in memory), and the medians of their wall times and their
# ratio are printed. With PASTURE_COMPARE_CALLGRIND=1 each side also runs once under callgrind,
# counting only the hour (Engine::Runtime::RunFor), and the two instruction counts and their ratio
# are printed: a figure that does not depend on the machine or its load.
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-$(git merge-base HEAD main)}
rounds=${2:-5}
base=$(git rev-parse --short "$base")
here=$PWD
tree=build/compare/$base
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/work}
export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
jobs=${JOBS:-5}

if [ ! -x "$tree/build/release/bin/bench_board_hour" ] || ! cmp -s bench/board_hour.cpp "$tree/bench/board_hour.cpp"; then
  rm -rf "$tree" && mkdir -p "$tree"
  git archive "$base" | tar -x -C "$tree"
  cp bench/* "$tree/bench/"
  (cd "$tree" && cmake --preset release >/dev/null && cmake --build --preset release -j "$jobs" --target bench_board_hour >/dev/null)
fi
cmake --build --preset release -j "$jobs" --target bench_board_hour >/dev/null

run() {  # run PROGRAM ASSETS: wall seconds of the held hour
  PASTURE_LOG=off PASTURE_ASSETS="$2" "$1" --benchmark_filter='automerge:0/disk:0' --benchmark_format=json 2>/dev/null |
    python3 -c 'import json,sys; b=json.load(sys.stdin)["benchmarks"][0]; print(b.get("error_message") and "state-differs" or b["wall_s"])'
}
old_bin=$tree/build/release/bin/bench_board_hour
old_assets=$here/$tree/build/release/bin/assets
new_bin=build/release/bin/bench_board_hour
new_assets=$here/build/release/bin/assets
old=() new=()
for ((i = 0; i < rounds; ++i)); do
  old+=("$(run "$old_bin" "$old_assets")")
  new+=("$(run "$new_bin" "$new_assets")")
done
python3 - "$base" "${old[*]}" "${new[*]}" <<'EOF'
import statistics, sys
base, old, new = sys.argv[1], sys.argv[2].split(), sys.argv[3].split()
if "state-differs" in old + new:
    sys.exit("a side ended the hour in another state than the recorded one: " + " ".join(old) + " / " + " ".join(new))
o, n = statistics.median(map(float, old)), statistics.median(map(float, new))
print(f"held board hour, wall s   {base}: {o:.3f} (runs {' '.join(old)})")
print(f"                          this tree: {n:.3f} (runs {' '.join(new)})")
print(f"                          this tree / {base} = {n / o:.3f}")
EOF

if [ "${PASTURE_COMPARE_CALLGRIND:-0}" = 1 ]; then
  count() {  # count PROGRAM ASSETS: instructions of the held hour
    local out
    out=$(mktemp)
    PASTURE_LOG=off PASTURE_ASSETS="$2" valgrind --tool=callgrind --callgrind-out-file="$out" \
      --toggle-collect='Engine::Runtime::RunFor*' "$1" --benchmark_filter='automerge:0/disk:0' >/dev/null 2>&1
    grep -m1 '^summary:' "$out" | awk '{print $2}'
    rm -f "$out"
  }
  o=$(count "$old_bin" "$old_assets")
  n=$(count "$new_bin" "$new_assets")
  python3 -c "import sys; o, n = int('$o'), int('$n'); print(f'held board hour, instructions   $base: {o:,}   this tree: {n:,}   ratio {n / o:.3f}')"
fi
