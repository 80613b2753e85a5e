#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (fuzzer, address and undefined sanitizers) and
# runs each one over a fresh copy of its seed corpus. Fails when any target finds a crash,
# a leak or an input slower than one second.
#
#   bash scripts/fuzz.sh BUILD_DIR SECONDS
#
# Environment:
#   FUZZ_TARGETS  the targets to run (default: every fuzz/fuzz_*.cpp)
#   FUZZ_RUNS     stop each target after this many executions instead of SECONDS
#   FUZZ_ARGS     more libFuzzer flags, e.g. "-jobs=1"
#   JOBS          parallel build jobs (default 2)
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: bash scripts/fuzz.sh BUILD_DIR SECONDS" >&2
  exit 2
fi

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
seconds="$2"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

targets="${FUZZ_TARGETS:-}"
if [ -z "$targets" ]; then
  targets="$(cd "$root/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//' | tr '\n' ' ')"
fi

cmake -S "$root" -B "$build" \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVEL_FUZZ=ON -DKORVEL_GUI=OFF -DKORVEL_TESTS=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j "${JOBS:-2}" --target $targets

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

limit=(-max_total_time="$seconds")
if [ -n "${FUZZ_RUNS:-}" ]; then
  limit=(-runs="$FUZZ_RUNS")
fi

mkdir -p "$build/fuzz-logs" "$build/fuzz-artifacts"
failed=()
printf '%-22s %12s %10s %8s %8s  %s\n' target executions exec/s slowest corpus result
for target in $targets; do
  work="$build/fuzz-corpus/$target"
  rm -rf "$work"
  mkdir -p "$work"
  if [ -d "$root/fuzz/corpus/$target" ]; then
    cp "$root/fuzz/corpus/$target"/* "$work"/ 2>/dev/null || true
  fi
  log="$build/fuzz-logs/$target.log"
  status=0
  # shellcheck disable=SC2086
  "$build/fuzz/$target" "${limit[@]}" -timeout=1 -detect_leaks=1 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target-" \
    ${FUZZ_ARGS:-} "$work" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
  slowest="$(sed -n 's/^stat::slowest_unit_time_sec: *//p' "$log" | tail -n 1)"
  size="$(ls "$work" | wc -l)"
  if [ "$status" -eq 0 ]; then
    result=ok
  else
    result="FAILED (exit $status, see $log)"
    failed+=("$target")
  fi
  printf '%-22s %12s %10s %8s %8s  %s\n' "$target" "${runs:-?}" "${speed:-?}" "${slowest:-?}s" "$size" "$result"
done

if [ ${#failed[@]} -ne 0 ]; then
  for target in "${failed[@]}"; do
    echo "---- $target"
    grep -E 'ERROR|SUMMARY|property broken|Test unit written|timeout|leak' "$build/fuzz-logs/$target.log" | head -n 20 || true
  done
  exit 1
fi
