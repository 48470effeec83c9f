#!/usr/bin/env bash
# Runs one automation scenario against the real binary: tests/e2e/NAME.cmds is fed to
# `pasture --headless --script` (with the options of NAME.args and the environment of NAME.env, if any), and every line of NAME.expect must match (grep -E) the answer line of the
# same number. Usage: run.sh PASTURE_BINARY NAME
set -euo pipefail
bin=$1
name=$2
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out="$data/answers.jsonl"
# Exit 3 only says that some commands answered ok:false; the expectations decide which may.
# NAME.args (optional) holds extra options for the run, such as "--scene Game".
args=()
if [ -f "$here/$name.args" ]; then read -ra args <"$here/$name.args"; fi
# NAME.env (optional) holds VAR=VALUE words for the run's environment, one or more a line, such as
# PASTURE_LOG=debug (the log goes to log.txt in the data folder, where NAME.check can read it) or
# LANG=ja_JP.UTF-8.
envs=()
if [ -f "$here/$name.env" ]; then
  while read -ra words || [ ${#words[@]} -gt 0 ]; do envs+=(${words[@]+"${words[@]}"}); words=(); done <"$here/$name.env"
fi
status=0
env ${envs[@]+"${envs[@]}"} "$bin" --headless --data "$data" "${args[@]}" --script "$here/$name.cmds" >"$out" 2>"$data/log.txt" || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 3 ]; then
  echo "pasture exited with $status; log:"; cat "$data/log.txt"; cat "$out"; exit 1
fi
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
