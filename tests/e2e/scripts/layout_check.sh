#!/usr/bin/env bash
# Every scenario of tests/e2e played through the real binary with PASTURE_LAYOUT_CHECK=1: each layout
# pass that skipped its walk is walked again and both frames compared, so a change the skip never heard
# of (drawn or hit where it no longer is) fails here with the object and the two placements.
# Usage: layout_check.sh PASTURE_BINARY
set -uo pipefail
bin=$1
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
compared=0
for cmds in "$here"/*.cmds; do
  name=$(basename "$cmds" .cmds)
  data="$work/$name"
  mkdir -p "$data"
  args=()
  if [ -f "$here/$name.args" ]; then read -ra args <"$here/$name.args"; fi
  envs=()
  if [ -f "$here/$name.env" ]; then
    while read -ra words || [ ${#words[@]} -gt 0 ]; do envs+=(${words[@]+"${words[@]}"}); words=(); done <"$here/$name.env"
  fi
  status=0
  env ${envs[@]+"${envs[@]}"} PASTURE_LAYOUT_CHECK=1 "$bin" --headless --data "$data" ${args[@]+"${args[@]}"} \
    --script "$cmds" >"$data/answers.jsonl" 2>"$data/stderr.txt" || status=$?
  if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
    echo "layout_check: $name exited with $status"; tail -20 "$data/stderr.txt"; failed=1; continue
  fi
  logs=("$data/stderr.txt")
  [ -f "$data/log.txt" ] && logs+=("$data/log.txt")
  if grep -h 'stale layout' "${logs[@]}"; then
    echo "layout_check: $name kept a stale frame"; failed=1
  fi
  if grep -qh 'layout check: skipped passes' "${logs[@]}"; then compared=$((compared + 1)); fi
done
# The check is only worth something if passes were skipped and compared at all.
[ "$compared" -gt 0 ] || { echo "layout_check: no scenario compared a skipped pass"; failed=1; }
[ "$failed" -eq 0 ] && echo "layout_check: $compared scenarios compared every skipped pass with a walk"
exit "$failed"
