#!/usr/bin/env bash
# The balance runs behind docs/economy.md: the three bots for 60 hours of play each and the sample
# sweep of sixteen table variants, on the release build. Usage: scripts/balance.sh [OUT] [HOURS]
# (defaults: build/balance and 60). Same seeds, same CSVs: a rerun shows what a table edit moved.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/balance}
hours=${2:-60}
sim=build/release/bin/pasture-sim
[ -x "$sim" ] || { echo "balance: build first (make build)" >&2; exit 1; }
mkdir -p "$out"
for bot in greedy casual video; do
  "$sim" play --bot "$bot" --hours "$hours" --seed 1 --out "$out/bots"
done
"$sim" sweep --variants tools/pasture-sim/variants/sixteen.json --bot greedy --hours 10 --seed 1 --out "$out/sweep"
echo "balance: charts and CSVs in $out/bots and $out/sweep"
