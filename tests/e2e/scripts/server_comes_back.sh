#!/usr/bin/env bash
# The configuration server unreachable at start-up, then back: the network-error dialog's retry
# fails while the server is down, and a retry after a pasture-server starts on that port reaches the
# board. Loopback only; everything started here is stopped on exit.
# Usage: server_comes_back.sh PASTURE_BINARY PASTURE_SERVER_BINARY
set -uo pipefail
bin=$1
server_bin=$2
data=$(mktemp -d)
server_pid=""
game_pid=""
holder_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null && wait "$holder_pid" 2>/dev/null
  rm -rf "$data"
}
trap cleanup EXIT
fail() { echo "server_comes_back: $*"; echo "--- answers"; cat "$data/answers.txt"; echo "--- game log"; cat "$data/game.log"; echo "--- server log"; cat "$data/server.log" 2>/dev/null; exit 1; }

# The server prints its base URL once it listens (into server_url).
server_url=""
start_server() {
  mkfifo "$data/server.out"
  "$server_bin" --host 127.0.0.1 --port "$1" >"$data/server.out" 2>>"$data/server.log" &
  server_pid=$!
  exec 9<"$data/server.out"
  if ! read -r -t 30 server_url <&9; then fail "pasture-server did not start on port $1"; fi
  rm -f "$data/server.out"
}
# A port held for the whole run, bound but never listening: a connection to it is refused, and no
# other program (another test's server asking for a free port, say) can be given it meanwhile. The
# server binds it beside the holder later (both ask for address reuse; only one listens).
mkfifo "$data/holder.out"
python3 -c '
import socket, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1], flush=True)
time.sleep(86400)
' >"$data/holder.out" &
holder_pid=$!
exec 8<"$data/holder.out"
read -r -t 30 port <&8 || fail "no port could be held"
rm -f "$data/holder.out"
url="http://127.0.0.1:$port"

coproc GAME { exec "$bin" --headless --drive --data "$data/game" --server "$url" 2>"$data/game.log"; }
game_pid=$GAME_PID
ask() {
  echo "$1" >&"${GAME[1]}"
  local answer=""
  read -r -t 120 answer <&"${GAME[0]}" || fail "no answer to: $1"
  echo "$1 -> $answer" >>"$data/answers.txt"
  echo "$answer"
}
expect() {
  local answer
  answer=$(ask "$1")
  grep -qE -- "$2" <<<"$answer" || fail "after '$1' expected /$2/, got: $answer"
}

# The dialog's buttons answer once its opening animation is over. The requests are answered on the
# wall clock while the headless game runs on its own, so the waits' bounds (game seconds) are wide.
expect "wait-for NetworkErrorUI 3600" '"ok":true,"ready":"NetworkErrorUI"'
expect "wait 1" '"ok":true'
expect "tap NetworkErrorUI:Panel/Bg/retryBt" '"ok":true'
expect "wait 3" '"ok":true'
expect "wait-for NetworkErrorUI 3600" '"ok":true,"ready":"NetworkErrorUI"'
expect "wait 1" '"ok":true'
expect "state" '"error":"loading: the game is still starting'
expect "stats" '"entrance":"NetworkError".*"entrance":"NetworkError_Retry".*"entrance":"NetworkError"'

start_server "$port"
expect "tap NetworkErrorUI:Panel/Bg/retryBt" '"ok":true'
# A first start with the gift module on asks for the partner games before the board.
expect "wait-for BeGameStarDialog 3600" '"ok":true,"ready":"BeGameStarDialog"'
expect "wait 1" '"ok":true'
expect "tap BeGameStarDialog:Panel/Bg/Items/BeGameStarItem3" '"ok":true'
expect "tap BeGameStarDialog:Panel/Bg/SubmitBt" '"ok":true'
expect "tap BeGameStarDialog:Panel/NoBt" '"ok":true'
expect "wait-for Game 3600" '"ok":true,"ready":"Game"'
expect "view NetworkErrorUI" '"ok":true,"state":"Close"'
expect "state" '"grounds":.*"ok":true'
expect "stats" '"entrance":"NetworkError_Retry".*"code":"loading_finish"|"code":"loading_finish".*'
echo "quit" >&"${GAME[1]}"
wait "$game_pid"
status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 3 ] || fail "pasture exited with $status"
game_pid=""
echo "server_comes_back: a retry failed while the server was down and reached the board once it was back"
