#!/usr/bin/env bash
# korvel-cli against md5sum on the same 1 GiB file in the same run: sign (two passes over
# the input and a 1 GiB write) and verify (one pass), wall time and peak memory of whole
# runs, measured with /usr/bin/time. Each command runs RUNS times (default 3); the median
# wall time and the largest peak memory are reported.
#   bash bench/cli.bench.sh BUILD_DIR
# KORVEL_BENCH_DIR chooses where the 2 GiB of scratch files go (default BUILD_DIR/bench-scratch).
set -euo pipefail

build=$(cd "${1:-build-bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
cli="$build/korvel-cli"
key="$here/../tests/data/golden-key.dsk"
runs=${RUNS:-3}
scratch=${KORVEL_BENCH_DIR:-$build/bench-scratch}

[ -x "$cli" ] || { echo "no $cli: build the korvel-cli target first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }

mkdir -p "$scratch"
input="$scratch/input.bin"
signed="$scratch/input.bin.dsf"
trap 'rm -f "$input" "$signed" "$scratch"/time.*' EXIT

head -c 1G /dev/urandom > "$input"
cat "$input" > /dev/null # the page cache holds it for every contender alike

# Runs a command RUNS times; prints "median-seconds peak-KiB".
measure() {
  local times=() peak=0 line
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" -o "$scratch/time.out" "$@" > /dev/null 2> "$scratch/time.err" || {
      # verify exits 1 for a file that is not authentic: that would be a broken benchmark.
      echo "failed: $*" >&2; cat "$scratch/time.err" >&2; exit 1; }
    line=$(tail -n 1 "$scratch/time.out")
    times+=("${line% *}")
    [ "${line#* }" -gt "$peak" ] && peak=${line#* }
  done
  printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")" "$peak"
}

read -r md5_time md5_mem < <(measure md5sum "$input")
read -r sign_time sign_mem < <(measure "$cli" sign --key "$key" --force "$input")
read -r verify_time verify_mem < <(measure "$cli" verify --quiet --key "$key" "$signed")

verdict() { # ratio goal
  awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g) ? "met" : "missed" }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

sign_ratio=$(ratio "$sign_time" "$md5_time")
verify_ratio=$(ratio "$verify_time" "$md5_time")
printf '%-8s %10s %12s %16s %12s\n' command "wall (s)" "x md5sum" "peak (KiB)" "16 MiB goal"
printf '%-8s %10s %12s %16s %12s\n' md5sum "$md5_time" 1.00 "$md5_mem" -
printf '%-8s %10s %12s %16s %12s\n' sign "$sign_time" "$sign_ratio" "$sign_mem" \
  "$( [ "$sign_mem" -le 16384 ] && echo met || echo missed)"
printf '%-8s %10s %12s %16s %12s\n' verify "$verify_time" "$verify_ratio" "$verify_mem" \
  "$( [ "$verify_mem" -le 16384 ] && echo met || echo missed)"
echo "time goal (at most 1.10 x md5sum): sign $(verdict "$sign_ratio" 1.10), verify $(verdict "$verify_ratio" 1.10)"
