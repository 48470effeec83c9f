#!/usr/bin/env bash
# Load figures of the time and configuration server, measured with wrk on loopback against nginx
# serving the same 476-byte file in the same run, haproxy alone in front of nginx (the front's own
# ceiling), the time endpoint and signed configuration requests through haproxy with 1, 2 and 4
# instances (docs/scaling.md). Needs python3, openssl, wrk and nginx (apt-get install wrk
# nginx-light), haproxy and redis-server (install-deps), and a release build.
#   scripts/loadtest.sh [SECONDS]      each measurement runs SECONDS (default 5)
#
# Each line shows the machine's load average (1 minute) when it started, and the CPU that the parts
# used during it (cores: CPU seconds / wall seconds, from /proc). The parts are held to cores of
# their own (taskset), so wrk does not take the cores of what it measures:
#   WRK_CPUS (default 0-2), HAPROXY_CPUS (3-5; HAPROXY_THREADS, default 3, one per core),
#   REDIS_CPUS (6-7), SERVER_CPUS (8-14, SERVER_CORES_EACH per instance, default 1), SINGLE_CPUS (8:
#   nginx's worker and the lone server of the first lines). Set any of them to "" to leave it free.
#   REDIS_SHARDS_LIST (default "1 2"): the signed runs are made with each number of Redis shards.
#   PARTS (default "static front time signed") chooses the groups of lines to run.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-5}
server=build/release/bin/pasture-server
for tool in wrk nginx haproxy redis-server redis-cli taskset; do
  command -v "$tool" >/dev/null || { echo "loadtest: $tool is missing (apt-get install wrk nginx-light haproxy redis-server)" >&2; exit 1; }
done
[ -x "$server" ] || { echo "loadtest: make build first" >&2; exit 1; }
if [ "$(nproc)" -lt 15 ] && [ -z "${WRK_CPUS+set}${HAPROXY_CPUS+set}${REDIS_CPUS+set}${SERVER_CPUS+set}" ]; then
  # The default layout needs 15 cores; on fewer nothing is held to cores unless asked.
  echo "loadtest: $(nproc) cores, fewer than the default layout's 15: no part is held to cores" >&2
  WRK_CPUS="" HAPROXY_CPUS="" REDIS_CPUS="" SERVER_CPUS="" SINGLE_CPUS=""
fi
export WRK_CPUS=${WRK_CPUS-0-2} HAPROXY_CPUS=${HAPROXY_CPUS-3-5} HAPROXY_THREADS=${HAPROXY_THREADS:-3}
export REDIS_CPUS=${REDIS_CPUS-6-7} SERVER_CPUS=${SERVER_CPUS-8-14} SERVER_CORES_EACH=${SERVER_CORES_EACH:-1}
single_cpus=${SINGLE_CPUS-8}
pin() { [ -n "$1" ] && echo "taskset -c $1"; true; }
work=$(mktemp -d)
chmod 755 "$work"  # nginx's workers read the file as another user
cleanup() {
  scripts/cluster.sh stop --dir "$work/cluster" >/dev/null 2>&1 || true
  for f in "$work"/*.pid; do [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null; done
  [ -n "${single:-}" ] && kill "$single" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/content/static"
head -c 476 /dev/zero | tr '\0' 'p' >"$work/content/static/blob.bin"
cat >"$work/nginx.conf" <<CFG
worker_processes 1;
pid $work/nginx.pid;
error_log $work/nginx.err;
events { worker_connections 4096; }
http { access_log off; keepalive_requests 1000;
  server { listen 127.0.0.1:18590; location /static/ { root $work/content; }
           location = /time { return 200 '{"currentTime":1767225600000}'; } } }
CFG
$(pin "$single_cpus") nginx -c "$work/nginx.conf"
$(pin "$single_cpus") "$server" --port 18591 --content "$work/content" --quiet 2>"$work/server.log" >/dev/null &
single=$!
sleep 0.5

# CPU ticks of processes (all their threads), and the wall clock in ticks, so that a share of CPU is
# taken over exactly the time it was measured in.
ticks() { local t=0 p; for p in "$@"; do t=$((t + $(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0))); done; echo "$t $(awk -v hz="$(getconf CLK_TCK)" '{printf "%d", $1 * hz}' /proc/uptime)"; }
hz=$(getconf CLK_TCK)
cores() {  # "ticks wall" before, "ticks wall" after -> cores used
  local b=($1) a=($2)
  awk -v c=$((a[0] - b[0])) -v w=$((a[1] - b[1])) 'BEGIN {printf "%.2f", (w > 0 ? c / w : 0)}'
}
load() { cut -d' ' -f1 /proc/loadavg; }
wrk_run() {  # threads connections wrk-arguments... (the URL among them) -> "req/s p50 p99 non2xx"
  local t=$1 c=$2; shift 2
  [ "$c" -lt "$t" ] && t=$c
  $(pin "$WRK_CPUS") wrk -t"$t" -c"$c" -d"${secs}s" --latency "$@" 2>&1 | awk '
    /Requests\/sec/ {r=$2} /^ +50%/ {p50=$2} /^ +99%/ {p99=$2} /Non-2xx/ {bad=$5}
    END {printf "%s %s %s %s", r, p50, p99, bad ? bad : 0}'
}
# Runs wrk (arguments as wrk_run) and, once the load has begun (the processes in $watch started to
# use CPU; wrk's scripts first read their request files), takes the CPU of every group in
# "${groups[@]}" (each "name pid pid ...") over the middle half of the run. Sets $out and $usage.
wrk_sampled() {
  local result="$work/wrk.out" g start=() end=() i
  wrk_run "$@" >"$result" &
  local wpid=$!
  local w0 w1
  w0=$(ticks $watch | cut -d' ' -f1)
  for _ in $(seq 1 300); do
    sleep 0.05
    w1=$(ticks $watch | cut -d' ' -f1)
    [ $((w1 - w0)) -gt 5 ] && break
  done
  sleep "$(awk -v s="$secs" 'BEGIN {print s / 4}')"
  local wrkpid
  wrkpid=$(pgrep -n -x wrk || true)
  [ -n "$wrkpid" ] && groups+=("wrk $wrkpid")
  for ((i = 0; i < ${#groups[@]}; i++)); do start[$i]=$(ticks ${groups[$i]#* }); done
  sleep "$(awk -v s="$secs" 'BEGIN {print s / 2}')"
  for ((i = 0; i < ${#groups[@]}; i++)); do end[$i]=$(ticks ${groups[$i]#* }); done
  wait "$wpid"
  out=$(cat "$result")
  usage=""
  for ((i = 0; i < ${#groups[@]}; i++)); do usage+="${usage:+, }${groups[$i]%% *} $(cores "${start[$i]}" "${end[$i]}")"; done
}
pids_of() { for f in "$@"; do [ -f "$f" ] && cat "$f"; done; }
wrk_threads=$(awk -v l="$WRK_CPUS" 'BEGIN {n = split(l, a, ","); c = 0; for (i = 1; i <= n; i++) { if (split(a[i], r, "-") == 2) c += r[2] - r[1] + 1; else c++ } print (c > 0 ? c : 4)}')

printf "%-40s %5s %5s %10s %9s %9s %7s  %s\n" "what" "load" "conns" "req/s" "p50" "p99" "non-2xx" "CPU used (cores)"
parts=" ${PARTS:-static front time signed} "
part() { [[ $parts == *" $1 "* ]]; }
line() { printf "%-40s %5s %5s %10s %9s %9s %7s  %s\n" "$@"; }
for c in 1 16 256; do
  part static || break
  for who in nginx pasture; do
    if [ $who = nginx ]; then pid=$(pgrep -P "$(cat "$work/nginx.pid")" | head -1); url=http://127.0.0.1:18590/static/blob.bin
    else pid=$single; url=http://127.0.0.1:18591/static/blob.bin; fi
    l=$(load); before=$(ticks "$pid"); out=$(wrk_run 2 "$c" "$url"); after=$(ticks "$pid")
    read -r rps p50 p99 bad <<<"$out"
    used=$(cores "$before" "$after")
    per=$(awk -v r="$rps" -v c="$used" 'BEGIN {printf "%.0f", (c > 0 ? r / c : 0)}')
    line "$who static (keep-alive)" "$l" "$c" "$rps" "$p50" "$p99" "$bad" "$used; $per req/s per core"
  done
done

# haproxy alone: the same configuration as the cluster's front, in front of nginx's fixed answer.
if part front; then
cat >"$work/haproxy-alone.cfg" <<CFG
global
  maxconn 8192
  nbthread $HAPROXY_THREADS
$(i=1; for c in $(awk -v l="$HAPROXY_CPUS" 'BEGIN {n = split(l, a, ","); for (i = 1; i <= n; i++) { if (split(a[i], r, "-") == 2) for (j = r[1]; j <= r[2]; j++) print j; else print a[i] }}'); do echo "  cpu-map 1/$i $c"; i=$((i + 1)); done)
defaults
  mode http
  timeout connect 1s
  timeout client 30s
  timeout server 30s
  option http-keep-alive
frontend f
  bind 127.0.0.1:18593
  default_backend b
# haproxy answering by itself: its own ceiling, with no backend at all.
frontend own
  bind 127.0.0.1:18594
  http-request return status 200 content-type application/json string "{\"currentTime\":1767225600000}"
backend b
  http-reuse always
  server n 127.0.0.1:18590
CFG
haproxy -f "$work/haproxy-alone.cfg" >"$work/haproxy-alone.log" 2>&1 &
echo $! >"$work/haproxy-alone.pid"
sleep 0.5
ngx=$(pgrep -P "$(cat "$work/nginx.pid")" | head -1)
l=$(load); before=$(ticks "$(cat "$work/haproxy-alone.pid")"); nb=$(ticks "$ngx")
out=$(wrk_run "$wrk_threads" 256 http://127.0.0.1:18593/time); after=$(ticks "$(cat "$work/haproxy-alone.pid")"); na=$(ticks "$ngx")
read -r rps p50 p99 bad <<<"$out"
line "haproxy alone, nginx's fixed answer" "$l" 256 "$rps" "$p50" "$p99" "$bad" "haproxy $(cores "$before" "$after"), nginx $(cores "$nb" "$na")"
l=$(load); before=$(ticks "$(cat "$work/haproxy-alone.pid")")
out=$(wrk_run "$wrk_threads" 256 http://127.0.0.1:18594/time); after=$(ticks "$(cat "$work/haproxy-alone.pid")")
read -r rps p50 p99 bad <<<"$out"
line "haproxy alone, its own answer" "$l" 256 "$rps" "$p50" "$p99" "$bad" "haproxy $(cores "$before" "$after")"
l=$(load); out=$(wrk_run "$wrk_threads" 256 http://127.0.0.1:18590/time)
read -r rps p50 p99 bad <<<"$out"
line "nginx alone, its fixed answer" "$l" 256 "$rps" "$p50" "$p99" "$bad"
kill "$(cat "$work/haproxy-alone.pid")"; rm -f "$work/haproxy-alone.pid"
fi

cl="$work/cluster"
for n in 1 2 4; do
  part time || break
  front=$(scripts/cluster.sh start "$n" --port 18600 --dir "$cl" --content "$work/content")
  sleep 0.5
  l=$(load)
  watch="$(cat "$cl/haproxy.pid")"
  groups=("haproxy $(cat "$cl/haproxy.pid")" "instances $(pids_of "$cl"/server*.pid | tr '\n' ' ')")
  wrk_sampled "$wrk_threads" 256 "$front/adv_time/time/getCurrentTime"
  read -r rps p50 p99 bad <<<"$out"
  line "haproxy + $n instance(s), time" "$l" 256 "$rps" "$p50" "$p99" "$bad" "$usage"
  scripts/cluster.sh stop --dir "$cl"
done
# Signed configuration requests, each new to the replay store that the instances share in Redis (the
# cluster's Redis starts empty, so one file of fresh signatures serves every run).
for shards in ${REDIS_SHARDS_LIST:-1 2}; do
  part signed || break
  # Made anew for each group of three runs: they must stay inside the server's time stamp window.
  python3 scripts/signed-targets.py build/release/bin/assets/settings.json 900000 >"$work/signed.txt"
  for n in 1 2 4; do
    front=$(REDIS_SHARDS=$shards scripts/cluster.sh start "$n" --port 18600 --dir "$cl")
    sleep 0.5
    l=$(load)
    watch="$(cat "$cl/haproxy.pid")"
    groups=("haproxy $(cat "$cl/haproxy.pid")" "instances $(pids_of "$cl"/server*.pid | tr '\n' ' ')")
    for f in "$cl"/redis*.pid; do groups+=("$(basename "$f" .pid) $(cat "$f")"); done
    redis_cmds() {  # commands Redis has processed, all shards
      local k total=0
      for k in $(seq 1 "$shards"); do
        total=$((total + $(redis-cli -p $((18600 + n + k)) info stats | tr -d '\r' | awk -F: '/^total_commands_processed/ {print $2}')))
      done
      echo $total
    }
    c0=$(redis_cmds)
    wrk_sampled "$wrk_threads" 128 -s scripts/wrk-signed.lua "$front" -- "$work/signed.txt" "$wrk_threads"
    c1=$(redis_cmds)
    read -r rps p50 p99 bad <<<"$out"
    sets=$(awk -v c=$((c1 - c0)) -v s="$secs" 'BEGIN {printf "%.0f", c / s}')
    line "haproxy + $n instance(s), signed, $shards Redis" "$l" 128 "$rps" "$p50" "$p99" "$bad" "$usage; Redis $sets commands/s"
    scripts/cluster.sh stop --dir "$cl"
  done
done
