#!/usr/bin/env bash
# Load figures of the time and configuration server, measured with wrk on loopback against nginx
# serving the same 476-byte file in the same run, the time endpoint and signed configuration requests
# through haproxy with 1, 2 and 4 instances (docs/scaling.md). Needs python3, openssl, wrk and nginx
# (apt-get install wrk nginx-light), haproxy and redis-server (install-deps), and a release build.
#   scripts/loadtest.sh [SECONDS]      each measurement runs SECONDS (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-5}
server=build/release/bin/pasture-server
for tool in wrk nginx haproxy redis-server; do
  command -v "$tool" >/dev/null || { echo "loadtest: $tool is missing (apt-get install wrk nginx-light haproxy redis-server)" >&2; exit 1; }
done
[ -x "$server" ] || { echo "loadtest: make build first" >&2; exit 1; }
work=$(mktemp -d)
chmod 755 "$work"  # nginx's workers read the file as another user
trap 'scripts/cluster.sh stop --dir "$work/cluster" >/dev/null 2>&1 || true; [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null; kill "$single" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/content/static"
head -c 476 /dev/zero | tr '\0' 'p' >"$work/content/static/blob.bin"
cat >"$work/nginx.conf" <<CFG
worker_processes 1;
pid $work/nginx.pid;
error_log $work/nginx.err;
events { worker_connections 4096; }
http { access_log off; keepalive_requests 1000;
  server { listen 127.0.0.1:18590; location /static/ { root $work/content; } } }
CFG
nginx -c "$work/nginx.conf"
"$server" --port 18591 --content "$work/content" --quiet 2>"$work/server.log" >/dev/null &
single=$!
sleep 0.5

cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # user + system ticks
run() {  # url connections [threads] -> "req/s p50 p99 non2xx"
  local t=${3:-2}; [ "$2" -lt "$t" ] && t=$2
  wrk -t"$t" -c"$2" -d"${secs}s" --latency "$1" 2>&1 | awk '
    /Requests\/sec/ {r=$2} /^ +50%/ {p50=$2} /^ +99%/ {p99=$2} /Non-2xx/ {bad=$5}
    END {printf "%s %s %s %s", r, p50, p99, bad ? bad : 0}'
}
hz=$(getconf CLK_TCK)
printf "%-30s %6s %12s %10s %10s %8s %14s\n" "what" "conns" "req/s" "p50" "p99" "non-2xx" "req/s per core"
for c in 1 16 256; do
  for who in nginx pasture; do
    if [ $who = nginx ]; then pid=$(cat "$work/nginx.pid"); pid=$(pgrep -P "$pid" | head -1); url=http://127.0.0.1:18590/static/blob.bin
    else pid=$single; url=http://127.0.0.1:18591/static/blob.bin; fi
    before=$(cpu "$pid"); out=$(run "$url" "$c"); after=$(cpu "$pid")
    read -r rps p50 p99 bad <<<"$out"
    cores=$(awk -v a="$after" -v b="$before" -v hz="$hz" -v s="$secs" 'BEGIN {printf "%.2f", (a - b) / hz / s}')
    per=$(awk -v r="$rps" -v c="$cores" 'BEGIN {printf "%.0f", (c > 0 ? r / c : 0)}')
    printf "%-30s %6s %12s %10s %10s %8s %14s\n" "$who static (keep-alive)" "$c" "$rps" "$p50" "$p99" "$bad" "$per ($cores cores)"
  done
done
for n in 1 2 4; do
  front=$(scripts/cluster.sh start "$n" --port 18600 --dir "$work/cluster" --content "$work/content")
  sleep 0.5
  out=$(run "$front/adv_time/time/getCurrentTime" 256 4)
  read -r rps p50 p99 bad <<<"$out"
  printf "%-30s %6s %12s %10s %10s %8s\n" "haproxy + $n instance(s), time" 256 "$rps" "$p50" "$p99" "$bad"
  scripts/cluster.sh stop --dir "$work/cluster"
done
# Signed configuration requests, each new to the replay store that the instances share in Redis (the
# cluster's Redis starts empty, so one file of fresh signatures serves every run).
python3 scripts/signed-targets.py build/release/bin/assets/settings.json 600000 >"$work/signed.txt"
for n in 1 2 4; do
  front=$(scripts/cluster.sh start "$n" --port 18600 --dir "$work/cluster")
  sleep 0.5
  out=$(wrk -t4 -c128 -d"${secs}s" --latency -s scripts/wrk-signed.lua "$front" -- "$work/signed.txt" 4 2>&1 | awk '
    /Requests\/sec/ {r=$2} /^ +50%/ {p50=$2} /^ +99%/ {p99=$2} /Non-2xx/ {bad=$5}
    END {printf "%s %s %s %s", r, p50, p99, bad ? bad : 0}')
  read -r rps p50 p99 bad <<<"$out"
  printf "%-30s %6s %12s %10s %10s %8s\n" "haproxy + $n instance(s), signed" 128 "$rps" "$p50" "$p99" "$bad"
  scripts/cluster.sh stop --dir "$work/cluster"
done
