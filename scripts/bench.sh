#!/usr/bin/env bash
# Runs every benchmark program of the release build and prints their figures.
#
# The board hour reports the instructions of its hour where the kernel lets a process count them
# (perf_event_open; containers and virtual machines often refuse). Where it does not, count them with
# callgrind, which gives the same figure on any machine, whatever its load:
#   PASTURE_BENCH_CALLGRIND=1 scripts/bench.sh
# runs the board hour (held board, store in memory) once more under callgrind, counting only the
# hour (Engine::Runtime::RunFor), and prints the count, then the instructions per frame of the main
# screen and of the scrolling shop; it needs valgrind (apt-get install valgrind).
# With PASTURE_BENCH_CALLGRIND=1 it also counts the start-up to the board (build/release/bin/pasture
# --headless --script with `wait-for Game`) on a data folder a first launch prepared (the three games
# chosen, their packs downloaded), as a returning player starts. PASTURE_BENCH_LONG=1 adds hour 60 of
# the held board (59 hours played first, outside the count; some ten minutes under callgrind) beside
# hour 1, to show that an hour costs the same however long the game has run.
# scripts/bench-compare.sh BASE compares the board hour of an earlier commit with this tree.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
for b in build/release/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "=== $(basename "$b")"
  PASTURE_LOG=off PASTURE_ASSETS="$PWD/build/release/bin/assets" "$b" --benchmark_counters_tabular=true || status=1
done
if [ "${PASTURE_BENCH_CALLGRIND:-0}" = 1 ]; then
  echo "=== bench_board_hour under callgrind (held board, store in memory)"
  out=$(mktemp)
  PASTURE_LOG=off PASTURE_ASSETS="$PWD/build/release/bin/assets" valgrind --tool=callgrind --callgrind-out-file="$out" \
    --toggle-collect='Engine::Runtime::RunFor*' build/release/bin/bench_board_hour \
    --benchmark_filter='automerge:0/disk:0' >/dev/null 2>&1 || status=1
  awk '/^summary:/ {printf "instructions of the hour: %\047d (%.0f per frame)\n", $2, $2 / 216000}' "$out"
  rm -f "$out"
  if [ "${PASTURE_BENCH_LONG:-0}" = 1 ]; then
    echo "=== bench_board_hour hour 60 under callgrind (held board, store in memory)"
    out=$(mktemp)
    PASTURE_BOARD_HOUR_BEFORE=59 PASTURE_LOG=off PASTURE_ASSETS="$PWD/build/release/bin/assets" valgrind --tool=callgrind \
      --callgrind-out-file="$out" --toggle-collect='Engine::Runtime::RunFor*' build/release/bin/bench_board_hour \
      --benchmark_filter='automerge:0/disk:0' >/dev/null 2>&1 || status=1
    awk '/^summary:/ {printf "instructions of hour 60: %\047d\n", $2}' "$out"
    rm -f "$out"
  fi
  echo "=== start-up to the board under callgrind (a returning player's data folder)"
  data=$(mktemp -d)
  first=$(mktemp)
  printf '%s\n' 'wait-for BeGameStarDialog 120' 'wait 1' 'tap BeGameStarDialog:Panel/Bg/Items/BeGameStarItem3' \
    'tap BeGameStarDialog:Panel/Bg/SubmitBt' 'tap BeGameStarDialog:Panel/NoBt' 'wait-for Game 120' 'wait 5' >"$first"
  again=$(mktemp)
  echo 'wait-for Game 120' >"$again"
  out=$(mktemp)
  if PASTURE_LOG=off build/release/bin/pasture --headless --script "$first" --data "$data" >/dev/null 2>&1 &&
    PASTURE_LOG=off valgrind --tool=callgrind --callgrind-out-file="$out" build/release/bin/pasture --headless \
      --script "$again" --data "$data" >/dev/null 2>&1; then
    awk '/^summary:/ {printf "instructions of the start-up: %\047d\n", $2}' "$out"
  else
    echo "start-up run failed"
    status=1
  fi
  rm -rf "$data" "$first" "$again" "$out"
  # The main screen's frame beside a scrolling shop's: instructions of the measured frames only.
  for f in MainScreenFrame ShopScrollFrame; do
    echo "=== bench_shop_frame $f under callgrind"
    out=$(mktemp)
    log=$(PASTURE_LOG=off PASTURE_ASSETS="$PWD/build/release/bin/assets" valgrind --tool=callgrind --collect-atstart=no \
      --callgrind-out-file="$out" build/release/bin/bench_shop_frame --benchmark_filter="$f" --benchmark_min_time=4 2>&1) || status=1
    frames=$(sed -n 's/^measured frames: //p' <<<"$log")
    awk -v frames="${frames:-0}" '/^summary:/ {if (frames > 0) printf "instructions per frame: %\047d (%d frames)\n", $2 / frames, frames}' "$out"
    rm -f "$out"
  done
fi
exit $status
