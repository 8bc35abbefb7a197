#!/usr/bin/env bash
# Benchmarks of the ranking server on loopback, bounded in time (about a minute and a half):
#   bash server/bench/run_benchmarks.sh [build-dir]     (default build/release)
# RANKS_BENCH_NO_POSTGRES=1 stops after the embedded store. The server runs on one core
# (RANKS_BENCH_SERVER_CPU, default 1; the whole process, writer thread included) and the
# load on others (RANKS_BENCH_LOAD_CPUS, default 2-5), both through taskset; with two nodes
# the second node's load runs on RANKS_BENCH_SECOND_LOAD_CPUS (default 6-9, on 10 cpus or more).
# With one million players: rank of one in process, ready time, resident memory, the world
# page at 256 keep-alive connections and new-best uploads at 64. Each load runs twice: closed
# (every connection sends again as soon as it is answered: the most the server does) and
# open (a fixed rate spread over the connections, latency counted from when each request was
# due, so a stall cannot hide), each beside its floor: the admin /health answer through the
# same HTTP stack under the same load. Then two nodes on one PostgreSQL (skipped without its
# binaries), and how stale a node's rank is.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/release}"
server="$build/server/rollrun-ranks"
seed="$build/server/bench/ranks_seed"
load="$build/server/bench/ranks_load"
players=1000000
secs=3
world_rate=30000
upload_rate=5000
for f in "$server" "$seed" "$load" "$build/server/bench/ranks_index_bench"; do
  [ -x "$f" ] || { echo "missing $f: build the release preset first" >&2; exit 1; }
done
server_cpu="${RANKS_BENCH_SERVER_CPU:-1}"
load_cpus="${RANKS_BENCH_LOAD_CPUS:-2-5}"
if [ "$(nproc)" -ge 6 ] && command -v taskset >/dev/null; then
  on_server_cpu=(taskset -c "$server_cpu")
  on_load_cpus=(taskset -c "$load_cpus")
  echo "server on cpu $server_cpu, load on cpus $load_cpus"
else
  on_server_cpu=()
  on_load_cpus=()
  echo "fewer than 6 cpus (or no taskset): nothing pinned"
fi
echo "machine load: $(uptime)"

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
# field LINE KEY: one value of a ranks_load line.
field() { echo "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }

# start_node NAME CPU ARGS...: starts a node with one I/O thread on one cpu; sets node_pid,
# node_port, node_admin and node_ready_ms: from just before the exec to the first 200 from
# /ready (the wall clock of both sides; the process start and the whole load counted).
start_node() {
  local name="$1" cpu="$2"; shift 2
  mkdir -p "$work/$name"
  local pin=()
  [ ${#on_server_cpu[@]} -gt 0 ] && pin=(taskset -c "$cpu")
  local t0=$EPOCHREALTIME
  "${pin[@]}" "$server" --listen 127.0.0.1:0 --admin 127.0.0.1:0 --port-file "$work/$name/port" \
    --admin-port-file "$work/$name/admin" --threads 1 --address-rate 0 --device-rate 0 "$@" \
    >"$work/$name/log" 2>&1 &
  node_pid=$!
  pids+=("$node_pid")
  local ready
  ready=$("$load" --wait-ready "$work/$name/admin" --since "$t0" --limit 30)
  [ "$ready" != "ready_ms=never" ] || { echo "node $name did not get ready:"; cat "$work/$name/log"; exit 1; }
  node_ready_ms=$(field "$ready" ready_ms)
  node_port=$(cat "$work/$name/port")
  node_admin=$(cat "$work/$name/admin")
}
# ready_parts NAME: the node's own account of its start, from main() on.
ready_parts() {
  sed -n 's/.*"event":"ready".*"ms":"\([0-9]*\)","open_ms":"\([0-9]*\)","load_ms":"\([0-9]*\)".*/\1 ms in main: store opened in \2 ms, players loaded in \3 ms/p' "$work/$1/log"
}

# sched_ns PID: the process's time on a cpu and its time waiting for one (runnable, behind
# other programs or its own threads), in ns, summed over its threads.
sched_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ run += $1; wait += $2 } END { printf "%.0f %.0f\n", run, wait }'; }
# steal_ms: the time the host gave the server's cpu to other machines (steal), in ms.
steal_ms() { awk -v cpu="cpu$server_cpu" -v hz="$(getconf CLK_TCK)" '$1 == cpu { printf "%.0f\n", $9 * 1000 / hz }' /proc/stat; }
# run PORT KIND CONNS [RATE]: one bounded ranks_load run; prints its line, with the server's
# cpu time per answered request, how busy that made its core and how long it waited for a
# cpu added when cpu_pid names the node (the cpu time is a figure the other programs on the
# machine disturb much less than the rates and latencies; the wait tells when they did).
run() {
  local rate=() s0 s1 t0 t1 h0 h1 out
  [ -n "${4:-}" ] && rate=(--rate "$4")
  [ -n "${cpu_pid:-}" ] && { s0=$(sched_ns "$cpu_pid"); t0=$(date +%s%N); h0=$(steal_ms); }
  out=$("${on_load_cpus[@]}" "$load" --port "$1" --kind "$2" --conns "$3" --threads 4 --secs "$secs" "${rate[@]}" ${RANKS_NODE:+--node "$RANKS_NODE"})
  if [ -n "${cpu_pid:-}" ]; then
    s1=$(sched_ns "$cpu_pid"); t1=$(date +%s%N); h1=$(steal_ms)
    # ranks_load counts the requests of the measured seconds; the warm-up (0.5 s) adds its share.
    out="$out $(awk -v a="$s0" -v b="$s1" -v wall=$(( t1 - t0 )) -v n="$(field "$out" rps)" -v s="$secs" 'BEGIN {
      split(a, x, " "); split(b, y, " "); run = y[1] - x[1]; wait = y[2] - x[2]
      if (n > 0) printf "cpu_us=%.1f", run / 1e3 / (n * (s + 0.5)); else printf "cpu_us=-"
      printf " core_pct=%.0f waited_ms=%.0f", 100 * run / wall, wait / 1e6 }') steal_ms=$(( h1 - h0 ))"
  fi
  echo "$out"
}
# show LABEL LINE FLOOR-LINE GOAL: one figure beside its floor and its goal.
show() {
  local ratio
  ratio=$(awk -v a="$(field "$2" rps)" -v b="$(field "$3" rps)" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
  printf "%-30s %7s req/s  p50 %7s ms  p99 %7s ms  server cpu %5s us/request  non-200 %s  errors %s\n" "$1" \
    "$(field "$2" rps)" "$(field "$2" p50_ms)" "$(field "$2" p99_ms)" "$(field "$2" cpu_us)" "$(field "$2" non200)" "$(field "$2" errors)"
  [ -z "$(field "$2" core_pct)" ] || echo "  server core $(field "$2" core_pct)% busy; it waited $(field "$2" waited_ms) ms for a cpu in the run (behind other programs or its own threads), the host took $(field "$2" steal_ms) ms of its cpu"
  printf "%-30s %7s req/s  p50 %7s ms  p99 %7s ms  server cpu %5s us/request  (%s of the floor's rate; goal %s)\n" \
    "  floor /health" "$(field "$3" rps)" "$(field "$3" p50_ms)" "$(field "$3" p99_ms)" "$(field "$3" cpu_us)" "$ratio" "$4"
  local late
  late=$(field "$2" sent_late_p99_ms)
  [ -z "$late" ] || echo "  (this load generator sent late by at most $late ms at p99)"
}

# buckets ADMIN: the request-time histogram of the node, "le count" per line.
buckets() { curl -s "http://127.0.0.1:$1/metrics" | sed -n 's/^ranks_request_seconds_bucket{le="\([^"]*\)"} \([0-9]*\)$/\1 \2/p'; }
# server_p99 BEFORE AFTER: the bucket bound that holds 99 % of the requests in between, as
# the server measured them (header read to answer).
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
start_node one "$server_cpu" --data-dir "$work/sqlite"
cpu_pid=$node_pid
echo "ready after start            ${node_ready_ms} ms from exec to /ready answering 200 (goal <= 1000); $(ready_parts one)"
echo "resident memory after load   $(rss_mb "$node_pid") MB (goal <= 200)"
f=$(run "$node_admin" health 256)
buckets "$node_admin" >"$work/b0"
w=$(run "$node_port" world 256)
buckets "$node_admin" >"$work/b1"
show "world page 256 conns, closed" "$w" "$f" ">= 30000 req/s"
echo "  server side p99 $(server_p99 "$work/b0" "$work/b1")"
f=$(run "$node_admin" health 256 "$world_rate")
w=$(run "$node_port" world 256 "$world_rate")
show "world page 256 conns, $world_rate/s" "$w" "$f" "p99 <= 2 ms at 30000/s"
f=$(run "$node_admin" health 64)
buckets "$node_admin" >"$work/b2"
u=$(run "$node_port" upload 64)
buckets "$node_admin" >"$work/b3"
show "new bests 64 conns, closed" "$u" "$f" ">= 5000 req/s"
echo "  server side p99 $(server_p99 "$work/b2" "$work/b3")"
f=$(run "$node_admin" health 64 "$upload_rate")
u=$(run "$node_port" upload 64 "$upload_rate")
show "new bests 64 conns, $upload_rate/s" "$u" "$f" "p99 <= 10 ms at 5000/s"
echo "resident memory after runs   $(rss_mb "$node_pid") MB (goal <= 200)"
acked=$(curl -s "http://127.0.0.1:$node_admin/metrics" | awk -F' ' '/ranks_requests_total\{rpc="201",code="200"\}/ { print $2 }')
# Durable within a second: the checkpoint copies the journal into the database file and
# syncs both. 1.2 s after the last answer the file alone (without its journal) must hold
# every acknowledged best.
sleep 1.2
cp "$work/sqlite/ranks.sqlite3" "$work/file-only.sqlite3"
in_file=$(sqlite3 "$work/file-only.sqlite3" "SELECT count(*) FROM players")
echo "in the database file alone 1.2 s after the last answer: $in_file rows; $players seeded + ${acked:-0} acknowledged = $(( players + ${acked:-0} ))"
# And kill without warning, then count what the store holds.
cpu_pid=""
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
start_node schema "$server_cpu" "${common[@]}"   # makes the tables
kill "$node_pid"; wait "$node_pid" 2>/dev/null || true
"$pgbin/psql" -q "$conn" -c "INSERT INTO players SELECT decode(md5(i::text), 'hex'),
  greatest(1, floor(exp(random() * ln(100000))))::bigint, nextval('rank_reach'), (i % 6)::smallint, 'seed', false,
  nextval('rank_change') FROM generate_series(1, $players) i" >/dev/null
# What autovacuum does to a live table soon after a bulk insert; without it the first scan
# of freshly inserted rows also writes their hint bits (RANKS_BENCH_NO_VACUUM=1 skips it).
[ -n "${RANKS_BENCH_NO_VACUUM:-}" ] || "$pgbin/psql" -q "$conn" -c "VACUUM ANALYZE players" >/dev/null
start_node a "$server_cpu" "${common[@]}"; a_port=$node_port; a_pid=$node_pid
echo "node a ready after start     ${node_ready_ms} ms from exec to /ready answering 200 (goal <= 1000), $(rss_mb "$a_pid") MB; $(ready_parts a)"
# The second node on a core of its own: the first of the load cpus, the load on the others.
b_cpu="${RANKS_BENCH_SECOND_CPU:-0}"
start_node b "$b_cpu" "${common[@]}"; b_port=$node_port
echo "node b ready after start     ${node_ready_ms} ms (cpu $b_cpu)"
w1=$(run "$a_port" world 256)
u1=$(RANKS_NODE=a run "$a_port" upload 64)
wo=$(run "$a_port" world 256 "$world_rate")
uo=$(RANKS_NODE=b run "$a_port" upload 64 "$upload_rate")
echo "one node, closed: world page $(field "$w1" rps) req/s (p99 $(field "$w1" p99_ms) ms); new bests $(field "$u1" rps) req/s (p99 $(field "$u1" p99_ms) ms, non-200 $(field "$u1" non200))"
echo "one node, open:   world page at $world_rate/s p50 $(field "$wo" p50_ms) ms p99 $(field "$wo" p99_ms) ms; new bests at $upload_rate/s p50 $(field "$uo" p50_ms) ms p99 $(field "$uo" p99_ms) ms (non-200 $(field "$uo" non200))"
# Each node's load on cpus of its own when the machine has them, so that the two load
# generators do not share four cpus and measure themselves instead of the nodes.
second_load=("${on_load_cpus[@]}")
if [ ${#on_load_cpus[@]} -gt 0 ] && [ "$(nproc)" -ge 10 ]; then
  second_load=(taskset -c "${RANKS_BENCH_SECOND_LOAD_CPUS:-6-9}")
fi
run_second() { ( on_load_cpus=("${second_load[@]}"); run "$@" ); }
run "$a_port" world 256 >"$work/wa" & other=$!
run_second "$b_port" world 256 >"$work/wb"
wait "$other"
wa=$(cat "$work/wa"); wb=$(cat "$work/wb")
RANKS_NODE=c run "$a_port" upload 64 >"$work/ua" & other=$!
RANKS_NODE=d run_second "$b_port" upload 64 >"$work/ub"
wait "$other"
ua=$(cat "$work/ua"); ub=$(cat "$work/ub")
echo "two nodes, closed: world page $(field "$wa" rps) + $(field "$wb" rps) req/s (p99 $(field "$wa" p99_ms), $(field "$wb" p99_ms) ms); new bests $(field "$ua" rps) + $(field "$ub" rps) req/s (p99 $(field "$ua" p99_ms), $(field "$ub" p99_ms) ms)"
awk -v wa="$(field "$wa" rps)" -v wb="$(field "$wb" rps)" -v w1="$(field "$w1" rps)" -v ua="$(field "$ua" rps)" -v ub="$(field "$ub" rps)" -v u1="$(field "$u1" rps)" \
  'BEGIN { printf "throughput with two nodes: world page %.2fx, new bests %.2fx of one node (the load generators share the machine)\n", (wa + wb) / w1, (ua + ub) / u1 }'
# Staleness: a new top score on node a, read back from node b's world page.
t0=$(now_ms)
curl -s -H "CLEARANCE: XQ_RV_PLOT" -d '{"data":{"rpc":201,"deviceID":"stale-probe","score":"999999"}}' "http://127.0.0.1:$a_port/ranks/" >/dev/null
for _ in $(seq 1 500); do
  curl -s -H "CLEARANCE: XQ_RV_PLOT" -d '{"data":{"rpc":301,"rankIndex":0}}' "http://127.0.0.1:$b_port/ranks/" | grep -q '"score":999999' && break
  sleep 0.005
done
echo "a new best on node a shows on node b after $(( $(now_ms) - t0 )) ms"
