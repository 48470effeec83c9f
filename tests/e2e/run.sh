#!/usr/bin/env bash
# Runs one automation scenario against the real binary: tests/e2e/NAME.cmds is fed to
# `pasture --headless --script`, and every line of NAME.expect must match (grep -E) the answer line of the
# same number. Usage: run.sh PASTURE_BINARY NAME
set -euo pipefail
bin=$1
name=$2
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out="$data/answers.jsonl"
"$bin" --headless --data "$data" --script "$here/$name.cmds" >"$out" 2>"$data/log.txt" || {
  echo "pasture exited with $? ; log:"; cat "$data/log.txt"; cat "$out"; exit 1; }
n=0
while IFS= read -r pattern || [ -n "$pattern" ]; do
  n=$((n + 1))
  line=$(sed -n "${n}p" "$out")
  if ! grep -qE -- "$pattern" <<<"$line"; then
    echo "answer $n does not match"; echo "  expected: $pattern"; echo "  got:      $line"; exit 1
  fi
done <"$here/$name.expect"
if [ -f "$here/$name.check" ]; then
  # Extra checks on the data folder the run left behind.
  DATA="$data" bash "$here/$name.check"
fi
echo "e2e $name: $n answers matched"
