#!/usr/bin/env bash
# Start-ups that cannot go on end at once with a clear message and a non-zero status, before
# anything is shown: a data folder that cannot be used or whose store another game holds (status 4,
# the folder and the reason on stderr, whatever is in its place left alone) and a window without a
# display (status 2, how to run headless). Usage: start_errors.sh PASTURE_BINARY
set -uo pipefail
bin=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "start_errors: $*"; exit 1; }

printf 'kept' >"$work/plain-file"
mkdir -p "$work/locked"
chmod 555 "$work/locked"

# name|--data value|expected status|stderr pattern
cases=(
  "empty name||4|the data folder has no name"
  "plain file|$work/plain-file|4|the data folder $work/plain-file is not a folder"
  "under a plain file|$work/plain-file/data|4|the data folder $work/plain-file/data cannot be made"
)
# Root writes into any folder; the unwritable one is a case for everyone else.
if [ "$(id -u)" -ne 0 ]; then cases+=("unwritable folder|$work/locked|4|the data folder $work/locked cannot be written to"); fi

for c in "${cases[@]}"; do
  IFS='|' read -r name data want pattern <<<"$c"
  timeout 60 "$bin" --headless --script /dev/null --data "$data" >"$work/out" 2>"$work/err"
  status=$?
  [ "$status" -eq "$want" ] || fail "$name: exited with $status, not $want; stderr: $(cat "$work/err")"
  grep -qF -- "$pattern" "$work/err" || fail "$name: stderr lacks '$pattern': $(cat "$work/err")"
  grep -q "Pasture started" "$work/err" && fail "$name: the game started anyway"
done
[ "$(cat "$work/plain-file")" = kept ] || fail "the plain file in the data folder's place was changed"
[ -z "$(ls -A "$work/locked")" ] || fail "something was left in the unwritable folder"

# A folder another Pasture is playing on: its store is locked, and a second game would keep nothing.
mkdir -p "$work/in-use"
mkfifo "$work/first-in"
"$bin" --headless --drive --scene Game --data "$work/in-use" <"$work/first-in" >"$work/first.out" 2>"$work/first.err" &
first=$!
exec 3>"$work/first-in"
echo "frames 1" >&3
for _ in $(seq 600); do grep -q '"ok":true' "$work/first.out" 2>/dev/null && break; sleep 0.1; done
timeout 60 "$bin" --headless --script /dev/null --data "$work/in-use" >"$work/out" 2>"$work/err"
status=$?
exec 3>&-
wait "$first" || fail "the first game on the folder failed: $(tail -5 "$work/first.err")"
[ "$status" -eq 4 ] || fail "folder in use: exited with $status, not 4; stderr: $(cat "$work/err")"
grep -qF "the saved game $work/in-use/prefs.db cannot be opened" "$work/err" || fail "folder in use: no reason given: $(cat "$work/err")"
grep -q "Pasture started" "$work/err" && fail "folder in use: the game started anyway"

# No display: no window on a driver that draws nowhere, but the way to run headless.
timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --data "$work/window-data" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "without a display: exited with $status, not 2; stderr: $(cat "$work/err")"
grep -q -- "--headless --drive" "$work/err" || fail "without a display: no headless hint: $(cat "$work/err")"
grep -q "Pasture started" "$work/err" && fail "without a display: the game started anyway"
echo "start_errors: every start-up error is told and ends the run"
