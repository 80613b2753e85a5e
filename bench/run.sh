#!/usr/bin/env bash
# Runs every benchmark of a Release build: the Google Benchmark programs, then the
# whole-run scripts (bench/*.bench.sh) that time the command-line tool against md5sum.
set -euo pipefail
build=${1:-build-bench}
here=$(cd "$(dirname "$0")" && pwd)
for program in "$build"/bench/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
done
for script in "$here"/*.bench.sh; do
  [ -f "$script" ] || continue
  echo "== $(basename "$script")"
  bash "$script" "$build"
done
