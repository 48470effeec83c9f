#!/usr/bin/env bash
# The start-up against servers that take the connection and then fail the game: one that never
# answers, one that hangs up at once. Either way the board must come within 20 game seconds of the
# launch (the bar's own ten and a bounded wait), started on the device time with the loading gone.
# Loopback only; everything started here is stopped on exit.
# Usage: startup_silent_server.sh PASTURE_BINARY
set -uo pipefail
bin=$1
data=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$data"
}
trap cleanup EXIT
fail() { echo "startup_silent_server: $*"; echo "--- answers"; cat "$data/answers.txt" 2>/dev/null; echo "--- game log"; cat "$data/game.log" 2>/dev/null; exit 1; }

for mode in silent hangup; do
  mkfifo "$data/port.out"
  python3 -c '
import socket, sys, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 0))
s.listen(64)
print(s.getsockname()[1], flush=True)
kept = []
while True:
    c, _ = s.accept()
    if sys.argv[1] == "hangup":
        c.close()
    else:
        kept.append(c)  # read nothing, answer nothing
' "$mode" >"$data/port.out" &
  server_pid=$!
  exec 8<"$data/port.out"
  read -r -t 30 port <&8 || fail "no $mode server"
  exec 8<&-
  rm -f "$data/port.out"
  printf 'wait-for Game 20\nview LoadingUI\nview NetworkErrorUI\nstate\n' >"$data/cmds"
  rm -rf "$data/game"
  "$bin" --headless --data "$data/game" --server "http://127.0.0.1:$port" --script "$data/cmds" >"$data/answers.txt" 2>"$data/game.log"
  status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 3 ] || fail "$mode: pasture exited with $status"
  sed -n 1p "$data/answers.txt" | grep -qE '"ok":true,"ready":"Game"' || fail "$mode: the board did not come within 20 game seconds"
  sed -n 2p "$data/answers.txt" | grep -qE '"state":"(Close|None)"' || fail "$mode: the loading view is still open"
  sed -n 3p "$data/answers.txt" | grep -qE '"state":"(Close|None)"' || fail "$mode: the network-error dialog is still open"
  sed -n 4p "$data/answers.txt" | grep -qE '"grounds":.*"ok":true' || fail "$mode: no board state"
  grep -q "starts on the device time" "$data/game.log" || fail "$mode: the log does not say the game went on without the server time"
  kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; server_pid=""
done
echo "startup_silent_server: the board came within 20 game seconds with a silent and a hanging-up server"
