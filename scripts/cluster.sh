#!/usr/bin/env bash
# A cluster of the time and configuration server on loopback: haproxy in front of N pasture-server
# instances that share one Redis for their replay store, with health checks.
#
#   scripts/cluster.sh start N [--port P] [--dir DIR] [--content DIR] [--settings FILE]
#       haproxy on P (default 18480), the instances on P+1 ... P+N, Redis on P+N+1; state in DIR
#       (default build/cluster): pid files, logs, haproxy.cfg. Prints the front's address.
#   scripts/cluster.sh stop [--dir DIR]
#
# PASTURE_SERVER names the server binary (default build/release/bin/pasture-server), HAPROXY_THREADS
# haproxy's threads (default 4). For measurements each part can be held to its own cores (taskset
# lists such as "0-3" or "0,2"): HAPROXY_CPUS (its threads are then mapped one to a core),
# SERVER_CPUS (split evenly between the instances, in order, or SERVER_CORES_EACH cores each), REDIS_CPUS. REDIS_SHARDS (default 1)
# starts that many Redis processes; the instances choose one per signature (see --replay-store).
# SERVER_WORKERS passes --workers; HAPROXY_SERVER_MAXCONN caps haproxy's connections to each instance
# (more requests wait in haproxy's queue). Every address is a loopback one. Starting fails, and stops what it
# started, when a port is taken.
set -euo pipefail
cd "$(dirname "$0")/.."
cmd=${1:-}
shift || true
count=2
if [ "$cmd" = start ]; then count=${1:?scripts/cluster.sh start N}; shift; fi
port=18480
dir=build/cluster
content=""
settings=""
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --content) content=$2; shift 2 ;;
    --settings) settings=$2; shift 2 ;;
    *) echo "cluster: unknown option $1" >&2; exit 2 ;;
  esac
done
server=${PASTURE_SERVER:-build/release/bin/pasture-server}
shards=${REDIS_SHARDS:-1}

# The cores of a taskset list, one per line.
cores_of() {
  local part
  for part in ${1//,/ }; do
    if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done
}
# "taskset -c LIST" when LIST is not empty.
pin() { [ -n "$1" ] && echo "taskset -c $1"; true; }
# The slice of the cores in $1 for instance $2 of $3 (all of them when there are fewer cores).
slice() {
  local all=() i
  mapfile -t all < <(cores_of "$1")
  local n=${#all[@]} per
  [ "$n" -eq 0 ] && return 0
  per=${SERVER_CORES_EACH:-$((n / $3))}; [ "$per" -lt 1 ] || [ $(($2 * per)) -gt "$n" ] && { echo "$1"; return 0; }
  local out=""
  for ((i = ($2 - 1) * per; i < $2 * per; i++)); do out+="${out:+,}${all[$i]}"; done
  echo "$out"
}

# Ends what a start left running and waits (5 s at most) until it is gone: a process still on its way
# out keeps its port, and a new start would find the old Redis or instance answering there.
stop() {
  local pids=() f p
  for f in "$dir"/*.pid; do
    [ -f "$f" ] || continue
    pids+=("$(cat "$f")")
    kill "${pids[-1]}" 2>/dev/null || true
    rm -f "$f"
  done
  for p in "${pids[@]}"; do
    for _ in $(seq 1 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.05; done
  done
}

# Fails when the process $1 has already exited (it could not take its port, and whatever answers
# there is not ours).
alive() { kill -0 "$1" 2>/dev/null; }

# Waits until something accepts connections on 127.0.0.1:$1 (5 s at most).
wait_port() {
  for _ in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; then return 0; fi
    sleep 0.05
  done
  return 1
}

case "$cmd" in
  start)
    [ -x "$server" ] || { echo "cluster: no server at $server (make build)" >&2; exit 1; }
    mkdir -p "$dir"
    stop
    redis_port=$((port + count + 1))
    stores=""
    for k in $(seq 1 "$shards"); do
      rp=$((redis_port + k - 1))
      $(pin "${REDIS_CPUS:-}") redis-server --port "$rp" --bind 127.0.0.1 --save "" --appendonly no --loglevel warning \
        >"$dir/redis$k.log" 2>&1 &
      echo $! >"$dir/redis$k.pid"
      wait_port "$rp" && alive "$(cat "$dir/redis$k.pid")" || { echo "cluster: Redis did not start on $rp" >&2; stop; exit 1; }
      stores+="${stores:+,}redis://127.0.0.1:$rp"
    done
    backends=""
    for i in $(seq 1 "$count"); do
      p=$((port + i))
      args=(--port "$p" --replay-store "$stores" --quiet)
      [ -n "$content" ] && args+=(--content "$content")
      [ -n "$settings" ] && args+=(--settings "$settings")
      [ -n "${SERVER_WORKERS:-}" ] && args+=(--workers "$SERVER_WORKERS")
      cpus=""
      [ -n "${SERVER_CPUS:-}" ] && cpus=$(slice "$SERVER_CPUS" "$i" "$count")
      $(pin "$cpus") "$server" "${args[@]}" >"$dir/server$i.out" 2>"$dir/server$i.log" &
      echo $! >"$dir/server$i.pid"
      wait_port "$p" && alive "$(cat "$dir/server$i.pid")" || { echo "cluster: instance $i did not start on $p" >&2; stop; exit 1; }
      backends+="  server s$i 127.0.0.1:$p check"$'\n'
    done
    threads=${HAPROXY_THREADS:-4}
    cpumap=""
    if [ -n "${HAPROXY_CPUS:-}" ]; then
      mapfile -t hcores < <(cores_of "$HAPROXY_CPUS")
      for ((t = 0; t < threads; t++)); do cpumap+="  cpu-map 1/$((t + 1)) ${hcores[$((t % ${#hcores[@]}))]}"$'\n'; done
    fi
    cat >"$dir/haproxy.cfg" <<CFG
global
  maxconn 4096
  nbthread $threads
$cpumap  tune.bufsize 16384
defaults
  mode http
  timeout connect 1s
  timeout client 30s
  timeout server 30s
  timeout http-keep-alive 5s
  option http-keep-alive
  # A request on a connection to an instance that just went away is tried on another one.
  retries 3
  option redispatch
  retry-on all-retryable-errors
frontend pasture
  bind 127.0.0.1:$port
  default_backend servers
backend servers
  balance roundrobin
  # Connections to the instances are kept and shared by every client's requests: no connect per
  # request between haproxy and an instance.
  http-reuse always
  option httpchk GET /adv_time/time/getCurrentTime
  http-check expect status 200
  default-server inter 300ms fall 2 rise 1${HAPROXY_SERVER_MAXCONN:+ maxconn $HAPROXY_SERVER_MAXCONN}
$backends
CFG
    haproxy -f "$dir/haproxy.cfg" >"$dir/haproxy.log" 2>&1 &
    echo $! >"$dir/haproxy.pid"
    wait_port "$port" || { echo "cluster: haproxy did not start on $port" >&2; stop; exit 1; }
    echo "http://127.0.0.1:$port"
    ;;
  stop) stop ;;
  *) echo "usage: scripts/cluster.sh start N [--port P] [--dir DIR] [--content DIR] [--settings FILE] | stop [--dir DIR]" >&2; exit 2 ;;
esac
