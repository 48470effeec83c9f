#!/usr/bin/env bash
# A `kill`, a Ctrl+C or a closed terminal is a normal quit: the run commits its progress and stamps
# its offline time, exits with 128 + the signal, and the next start finds a run that quit (not one
# that ended without a quit). Headless (the driver waiting on its input) and in a window on a
# virtual display. Usage: quit_signals.sh PASTURE_BINARY
set -uo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "quit_signals: $*"; echo "--- log"; cat "$work"/*.log 2>/dev/null | tail -40; exit 1; }

# Waits (at most 60 s) until FILE holds a line matching PATTERN.
wait_for_line() {
  local file=$1 pattern=$2
  for _ in $(seq 600); do
    grep -qE -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# The next start on DATA: the offline stamp of the run that was ended, and no word of a lost quit.
check_next_start() {
  local data=$1 name=$2
  printf 'prefs Time_RecordOffline\nprefs LikeCount\n' >"$work/$name-next.cmds"
  "$bin" --headless --scene Game --data "$data" --script "$work/$name-next.cmds" >"$work/$name-next.out" 2>"$work/$name-next.log"
  grep -q 'ended without a quit' "$work/$name-next.log" && fail "$name: the next start says the run ended without a quit"
  local stamp
  stamp=$(sed -n 1p "$work/$name-next.out")
  grep -qE '"value":"[0-9]{10}"' <<<"$stamp" || fail "$name: no offline stamp after the signal: $stamp"
  grep -qE '"value":"[1-9][0-9]*"' <<<"$(sed -n 2p "$work/$name-next.out")" || fail "$name: the likes of the run were not kept"
}

for sig in TERM INT HUP; do
  data="$work/headless-$sig"
  mkdir -p "$data"
  fifo="$work/in-$sig"
  mkfifo "$fifo"
  "$bin" --headless --drive --scene Game --data "$data" <"$fifo" >"$work/$sig.out" 2>"$work/headless-$sig.log" &
  pid=$!
  exec 3>"$fifo"
  # Likes come in; then the driver waits on its input when the signal comes.
  echo "wait 30" >&3
  wait_for_line "$work/$sig.out" '"ok":true' || fail "SIG$sig: the driver did not answer"
  kill -s "$sig" "$pid"
  wait "$pid"
  status=$?
  exec 3>&-
  num=$(kill -l "$sig")
  [ "$status" -eq $((128 + num)) ] || fail "SIG$sig: headless exited with $status, not $((128 + num))"
  grep -q "quit on signal $num" "$work/headless-$sig.log" || fail "SIG$sig: no clean quit in the log"
  check_next_start "$data" "headless-$sig"
done

if command -v Xvfb >/dev/null; then
  # A virtual display of our own, on a free number (Xvfb writes it once it listens).
  Xvfb -displayfd 4 -screen 0 1080x1920x24 -nolisten tcp 4>"$work/display" 2>"$work/xvfb.txt" &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
  wait_for_line "$work/display" '^[0-9]+$' || fail "Xvfb did not start"
  data="$work/window"
  mkdir -p "$data"
  # The X and D-Bus client libraries keep allocations to the end of the process; the leak check is
  # the headless runs' business.
  DISPLAY=":$(cat "$work/display")" ASAN_OPTIONS=detect_leaks=0 "$bin" --scene Game --data "$data" --size 360x640 2>"$work/window.log" &
  pid=$!
  wait_for_line "$work/window.log" "first frame of scene 'Game' on screen" || fail "the window did not reach the board"
  sleep 3
  kill -TERM "$pid"
  wait "$pid"
  status=$?
  [ "$status" -eq 143 ] || fail "the window exited with $status, not 143"
  grep -q "quit on signal 15" "$work/window.log" || fail "the window did not quit cleanly on SIGTERM"
  check_next_start "$data" window
else
  echo "quit_signals: Xvfb is missing; the window case was not run"
fi
echo "quit_signals: clean quits on SIGTERM, SIGINT and SIGHUP"
