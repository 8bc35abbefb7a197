#!/usr/bin/env bash
# Benchmarks of the ranking server on loopback, bounded in time (about two minutes):
#   bash server/bench/run_benchmarks.sh [build-dir]     (default build/release)
# RANKS_BENCH_NO_POSTGRES=1 stops after the embedded store.
# With one million players: rank of one in process, ready time, resident memory, the
# world page at 256 keep-alive connections and new-best uploads at 64, each beside its
# floor (the admin /health answer through the same HTTP stack); then two nodes on one
# PostgreSQL (skipped without its binaries), and how stale a node's rank is.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/release}"
server="$build/server/rollrun-ranks"
seed="$build/server/bench/ranks_seed"
players=1000000
secs=5
for f in "$server" "$seed" "$build/server/bench/ranks_index_bench"; do
  [ -x "$f" ] || { echo "missing $f: build the release preset first" >&2; exit 1; }
done
command -v wrk >/dev/null || { echo "wrk is not installed (apt-get install wrk)" >&2; exit 1; }

work="$(mktemp -d /tmp/ranks-bench-XXXXXX)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${pg_as:-}" ] && [ -d "$work/pg/data" ]; then $pg_as "$pgbin/pg_ctl" -D "$work/pg/data" -m fast stop >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
rss_mb() { awk '/VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }

# start_node NAME ARGS...: starts a node with one I/O thread; sets node_pid, node_port, node_admin, node_ready_ms.
start_node() {
  local name="$1"; shift
  mkdir -p "$work/$name"
  local t0; t0=$(now_ms)
  "$server" --listen 127.0.0.1:0 --admin 127.0.0.1:0 --port-file "$work/$name/port" \
    --admin-port-file "$work/$name/admin" --threads 1 --address-rate 0 --device-rate 0 "$@" \
    >"$work/$name/log" 2>&1 &
  node_pid=$!
  pids+=("$node_pid")
  for _ in $(seq 1 3000); do [ -s "$work/$name/port" ] && break; sleep 0.005; done
  [ -s "$work/$name/port" ] || { echo "node $name did not start:"; cat "$work/$name/log"; exit 1; }
  node_ready_ms=$(( $(now_ms) - t0 ))
  node_port=$(cat "$work/$name/port")
  node_admin=$(cat "$work/$name/admin")
}

# wrk_run CONNS URL SCRIPT: prints "requests/s p99" from one bounded wrk run.
wrk_run() {
  local out
  if [ -n "$3" ]; then out=$(wrk -t4 -c"$1" -d${secs}s --latency -s "$3" "$2"); else out=$(wrk -t4 -c"$1" -d${secs}s --latency "$2"); fi
  local rps p99 errors
  rps=$(echo "$out" | awk '/Requests\/sec/ { print $2 }')
  p99=$(echo "$out" | awk '$1 == "99%" { print $2 }')
  errors=$(echo "$out" | awk '/Non-2xx/ { print $5 }')
  echo "$rps $p99 ${errors:-0}"
}

# buckets ADMIN: the request-time histogram of the node, "le count" per line.
buckets() { curl -s "http://127.0.0.1:$1/metrics" | sed -n 's/^ranks_request_seconds_bucket{le="\([^"]*\)"} \([0-9]*\)$/\1 \2/p'; }
# server_p99 BEFORE AFTER: the bucket bound that holds 99 % of the requests in between, as
# the server measured them (header read to answer), beside wrk's figure that adds the client.
server_p99() {
  paste -d' ' "$1" "$2" | awk '{ le[NR] = $1; n[NR] = $4 - $2 } END {
    total = n[NR]; for (i = 1; i <= NR; i++) if (n[i] >= 0.99 * total) { printf "<= %s s", le[i]; exit } }'
}

echo "== rank of one player, in process"
"$build/server/bench/ranks_index_bench"

echo "== seeding $players players (SQLite)"
mkdir -p "$work/sqlite"
"$seed" "$work/sqlite/ranks.sqlite3" "$players"

echo "== one node, embedded store"
start_node one --data-dir "$work/sqlite"
echo "ready after start            ${node_ready_ms} ms"
echo "resident memory after load   $(rss_mb "$node_pid") MB"
read -r f_rps f_p99 _ < <(wrk_run 256 "http://127.0.0.1:$node_admin/health" "")
buckets "$node_admin" >"$work/b0"
read -r w_rps w_p99 w_err < <(wrk_run 256 "http://127.0.0.1:$node_port/ranks/" "$here/world.lua")
buckets "$node_admin" >"$work/b1"
echo "floor /health  256 conns     $f_rps req/s, p99 $f_p99"
echo "world page     256 conns     $w_rps req/s, p99 $w_p99 (server side p99 $(server_p99 "$work/b0" "$work/b1")), non-200 $w_err ($(awk "BEGIN { printf \"%.2f\", $w_rps / $f_rps }") of the floor)"
read -r f_rps f_p99 _ < <(wrk_run 64 "http://127.0.0.1:$node_admin/health" "")
read -r u_rps u_p99 u_err < <(wrk_run 64 "http://127.0.0.1:$node_port/ranks/" "$here/upload.lua")
buckets "$node_admin" >"$work/b2"
echo "floor /health   64 conns     $f_rps req/s, p99 $f_p99"
echo "new bests       64 conns     $u_rps req/s, p99 $u_p99 (server side p99 $(server_p99 "$work/b1" "$work/b2")), non-200 $u_err ($(awk "BEGIN { printf \"%.2f\", $u_rps / $f_rps }") of the floor)"
echo "resident memory after runs   $(rss_mb "$node_pid") MB"
# Durability: kill without warning, then count what the file holds.
acked=$(curl -s "http://127.0.0.1:$node_admin/metrics" | awk -F' ' '/ranks_requests_total\{rpc="201",code="200"\}/ { print $2 }')
kill -9 "$node_pid"; wait "$node_pid" 2>/dev/null || true
rows=$(sqlite3 "$work/sqlite/ranks.sqlite3" "SELECT count(*) FROM players")
echo "after kill -9: $rows rows; $players seeded + ${acked:-0} acknowledged = $(( players + ${acked:-0} ))"

[ -n "${RANKS_BENCH_NO_POSTGRES:-}" ] && exit 0
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort | tail -1 || true)
if [ -z "$pgbin" ] || [ ! -x "$pgbin/initdb" ]; then
  echo "== two nodes on PostgreSQL: skipped, no PostgreSQL binaries under /usr/lib/postgresql/*/bin"
  exit 0
fi
echo "== two nodes on one PostgreSQL ($pgbin)"
pg_as=""
mkdir -p "$work/pg"
if [ "$(id -u)" -eq 0 ]; then
  user=postgres; id postgres >/dev/null 2>&1 || user=nobody
  chown "$user" "$work/pg"; chmod 755 "$work"
  pg_as="runuser -u $user --"
fi
$pg_as "$pgbin/initdb" -D "$work/pg/data" -A trust -U rollrun -E UTF8 --locale=C >/dev/null
$pg_as "$pgbin/pg_ctl" -D "$work/pg/data" -w -l "$work/pg/log" -o "-k $work/pg -c listen_addresses= -c max_connections=50" start >/dev/null
conn="host=$work/pg user=rollrun dbname=postgres"
head -c 32 /dev/urandom >"$work/secret"
common=(--store postgres --postgres "$conn" --secret-file "$work/secret")
start_node schema "${common[@]}"   # makes the tables
kill "$node_pid"; wait "$node_pid" 2>/dev/null || true
"$pgbin/psql" -q "$conn" -c "INSERT INTO players SELECT decode(md5(i::text), 'hex'),
  greatest(1, floor(exp(random() * ln(100000))))::bigint, nextval('rank_reach'), (i % 6)::smallint, 'seed', false,
  nextval('rank_change') FROM generate_series(1, $players) i" >/dev/null
start_node a "${common[@]}"; a_port=$node_port; a_pid=$node_pid
echo "node a ready after start     ${node_ready_ms} ms, $(rss_mb "$a_pid") MB"
start_node b "${common[@]}"; b_port=$node_port
read -r w1 w1p99 _ < <(wrk_run 256 "http://127.0.0.1:$a_port/ranks/" "$here/world.lua")
read -r u1 u1p99 u1err < <(RANKS_NODE=a wrk_run 64 "http://127.0.0.1:$a_port/ranks/" "$here/upload.lua")
echo "one node:  world page $w1 req/s (p99 $w1p99); new bests $u1 req/s (p99 $u1p99, non-200 $u1err)"
wrk_run 256 "http://127.0.0.1:$a_port/ranks/" "$here/world.lua" >"$work/wa" & other=$!
wrk_run 256 "http://127.0.0.1:$b_port/ranks/" "$here/world.lua" >"$work/wb"
wait "$other"
read -r wa wap99 _ <"$work/wa"; read -r wb wbp99 _ <"$work/wb"
RANKS_NODE=c wrk_run 64 "http://127.0.0.1:$a_port/ranks/" "$here/upload.lua" >"$work/ua" & other=$!
RANKS_NODE=d wrk_run 64 "http://127.0.0.1:$b_port/ranks/" "$here/upload.lua" >"$work/ub"
wait "$other"
read -r ua uap99 _ <"$work/ua"; read -r ub ubp99 _ <"$work/ub"
echo "two nodes: world page $wa + $wb req/s (p99 $wap99, $wbp99); new bests $ua + $ub req/s (p99 $uap99, $ubp99)"
awk "BEGIN { printf \"throughput with two nodes: world page %.2fx, new bests %.2fx of one node\n\", ($wa + $wb) / $w1, ($ua + $ub) / $u1 }"
# Staleness: a new top score on node a, read back from node b's world page.
t0=$(now_ms)
curl -s -H "CLEARANCE: XQ_RV_PLOT" -d '{"data":{"rpc":201,"deviceID":"stale-probe","score":"999999"}}' "http://127.0.0.1:$a_port/ranks/" >/dev/null
for _ in $(seq 1 500); do
  curl -s -H "CLEARANCE: XQ_RV_PLOT" -d '{"data":{"rpc":301,"rankIndex":0}}' "http://127.0.0.1:$b_port/ranks/" | grep -q '"score":999999' && break
  sleep 0.005
done
echo "a new best on node a shows on node b after $(( $(now_ms) - t0 )) ms"
