#!/usr/bin/env bash
# Instructions one row costs: runs a benchmark program under callgrind for
# one pass of each benchmark named (a --benchmark_filter pattern each) and
# divides what rt::expr::evaluate() executed, its callees included, by the
# number of its calls. Unlike a time, the count does not depend on the load
# of the machine, so two builds compare exactly on the same inputs.
#   bench/report_expr/instructions_per_row.sh build/bench/report_expr/bench_report_expr \
#       'BM_GroupSum/1000$' 'BM_Filter/1000$'
set -euo pipefail
program="$1"
shift
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
for filter in "$@"; do
  valgrind --tool=callgrind --callgrind-out-file="$out" "$program" --benchmark_filter="$filter" \
    --benchmark_min_time=0.001 >/dev/null 2>&1
  callgrind_annotate --auto=no --inclusive=yes --tree=caller "$out" | awk -v name="$filter" '
    # A function'"'"'s block lists its callers ("<", with call counts) before
    # its own line ("*"); the callers of evaluate() count its calls.
    /^ *[0-9,]+ \([ 0-9.]+%\)  < / {
      if (match($0, /\(([0-9,]+)x\)/)) { c = substr($0, RSTART + 1, RLENGTH - 3); gsub(",", "", c); calls += c }
      next
    }
    /^ *[0-9,]+ \([ 0-9.]+%\)  \*  .*rt::expr::evaluate\(rt::expr::Expression const&/ && !done {
      ir = $1; gsub(",", "", ir)
      if (calls > 0) printf "%-32s %10.1f instructions per row (%d rows)\n", name, ir / calls, calls
      done = 1
    }
    { calls = 0 }'
done
