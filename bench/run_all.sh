#!/usr/bin/env bash
# Runs every measure of the speed table and prints it: each benchmark program runs RUNS times (default
# 3), and each figure shows the minimum, median and maximum of its runs.
#
#   bench/run_all.sh [RUNS]          build (as scripts/build.sh does), then measure
#   ZTRQ_BENCH_ONLY="P4 P5" bench/run_all.sh   only these measures
#
# PostgreSQL runs in a private cluster started here (scripts/pg.sh) and stopped at the end. Each
# program's own output is kept in $ZTRQ_BENCH_LOG (default /tmp/ztrq-bench-<pid>), one file a run.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
runs="${1:-3}"
only="${ZTRQ_BENCH_ONLY:-P1 P2 P4 P5 P6}"
log="${ZTRQ_BENCH_LOG:-/tmp/ztrq-bench-$$}"
mkdir -p "$log"

bash scripts/deps.sh
bash scripts/build.sh
bin="$root/build/bench"

wants() { [[ " $only " == *" $1 "* ]]; }

if wants P2 || wants P6; then
  export ZTRQ_PG_DIR="/tmp/ztrq-pg-bench-$$"
  trap 'bash "$root/scripts/pg.sh" stop >/dev/null 2>&1 || true' EXIT
  eval "$(bash scripts/pg.sh start)"
fi

# run <measure> <program> [arguments...]: RUNS runs, each output kept as $log/<measure>.<run>.
run() {
  local measure="$1" program="$2"
  shift 2
  for i in $(seq 1 "$runs"); do
    echo "== $measure run $i/$runs: $program $*" >&2
    "$bin/$program" "$@" >"$log/$measure.$i" 2>"$log/$measure.$i.err" || {
      echo "$program failed; see $log/$measure.$i.err" >&2
      tail -n 5 "$log/$measure.$i.err" >&2 || true
    }
  done
}

if wants P1; then run P1 bench_save_declaration; fi
if wants P2; then run P2 bench_declaration_list --repetitions 15; fi
if wants P4; then run P4 bench_dataset_append --benchmark_repetitions=3; fi
if wants P5; then run P5 bench_workbook_write --repetitions 3; fi
if wants P6; then run P6 bench_concurrent_save; fi

# The table: for each line id, min/median/max of the ratio and of each side's peak memory.
cat "$log"/P?.[0-9]* 2>/dev/null | /usr/bin/python3 -c '
import statistics, sys
ratios, memory = {}, {}
for line in sys.stdin:
    parts = line.split()
    if len(parts) == 3 and parts[0] == "ratio":
        ratios.setdefault(parts[1], []).append(float(parts[2]))
    elif len(parts) == 4 and parts[0] == "memory":
        memory.setdefault(parts[1], []).append((float(parts[2]), float(parts[3])))
rows = [
    ("P2-sqlite", "first 20 heads of 1,000,000 declarations (SQLite)", "the same with 1,000", "<= 1.2x, memory flat"),
    ("P2-postgresql", "the same on PostgreSQL", "the same with 1,000", "<= 1.2x, memory flat"),
    ("P2pg", "first 20 heads of 1,000,000 on PostgreSQL", "the same open on SQLite", "<= 3x"),
    ("P1", "save 1,000 lines + 20 fees (SQLite); memory: each side its own process", "prepared inserts, one transaction", "<= 1.2x, memory <= 1.3x"),
    ("P1-100", "the same with 100 lines", "the same", "<= 1.5x"),
    ("P1-10000", "the same with 10,000 lines", "the same", "<= 1.3x"),
    ("P4-append", "dataset: 100k append+post", "std::vector of structs", "<= 5x"),
    ("P4-delta", "dataset: 10k-change delta", "std::vector of structs", "<= 5x"),
    ("P4r", "dataset: read a 100k-row packet from its bytes", "std::vector of structs", "<= 4x"),
    ("P5", ".xls of 100k rows x 20 columns", "libxlsxwriter, same cells", "<= 1.0x, memory <= 1.5x"),
    ("P6", "16 clients x 500 saves, 2 daemons (PostgreSQL)", "plain libpq, 16 connections", ">= 0.90 of it"),
    ("P6-scale", "the same, 2 daemons against 1", "1 daemon", "none: shown for scale"),
]
def span(values, fmt):
    values = sorted(values)
    return "/".join(fmt % v for v in (values[0], statistics.median(values), values[-1]))
print("| id | measure | baseline | today: ratio min/median/max | peak memory MB ours/baseline (median) | goal |")
print("|---|---|---|---|---|---|")
for key, measure, baseline, goal in rows:
    if key not in ratios:
        continue
    unit = "" if key.startswith("P6") else "x"
    ratio = span(ratios[key], "%.2f" + unit)
    mem = ""
    if key in memory:
        ours = statistics.median(m[0] for m in memory[key])
        base = statistics.median(m[1] for m in memory[key])
        mem = "%.0f / %.0f (%.2fx)" % (ours, base, ours / base if base else 0)
    print("| %s | %s | %s | %s | %s | %s |" % (key, measure, baseline, ratio, mem, goal))
print()
print("P6 is a fraction of the ceiling: its time over ours, so 1.00 is as fast as plain SQL;")
print("P6-scale is the time with 1 daemon over the time with 2. Outputs: '"$log"'")
'
