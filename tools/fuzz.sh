#!/usr/bin/env bash
# Builds the fuzz targets with clang (in build-fuzz/, beside the ordinary build) and runs
# each for SECONDS with its seeds: fuzz/seeds/TARGET, the hostile-input corpora the
# target reads, and the inputs of earlier findings in tests/hostile/corpora/found/TARGET.
# Exits non-zero when any target found a crash, a hang, a leak or a broken promise; the
# input is left in build-fuzz/findings/TARGET/ (add it to tests/hostile/corpora/found/TARGET
# once the reader is mended). What a run learns stays in build-fuzz/corpus/TARGET for
# the next one.
#
#   tools/fuzz.sh SECONDS [TARGET...]    every target, or the ones named
#   FUZZ_JOBS=N                          targets at once (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: tools/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
build=build-fuzz
jobs=${FUZZ_JOBS:-$(nproc)}

# Each target: the hostile corpus it reads, its dictionary, its largest input.
declare -A corpus=(
  [catalogue]=json [promo]=json [remote_settings]=json [analytics_config]=json
  [push_config]=json [push_message]=json [image]=png
)
declare -A dictionary=(
  [catalogue]=json [promo]=json [remote_settings]=json [analytics_config]=json
  [push_config]=json [push_message]=json [image]=image [video_container]=video
  [url_opener]=url [script]=script
)
declare -A max_len=([image]=65536 [preferences]=65536)
# SDL has no frame pointers: only a full unwind reaches past it to the frame fuzz/lsan.supp names.
declare -A asan_options=([image]=:fast_unwind_on_malloc=0)
all_targets=(catalogue promo remote_settings analytics_config push_config push_message url_opener
             mail_link image video_container preferences script)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=("${all_targets[@]}"); fi

compiler=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$compiler" ]; then
  echo "tools/fuzz.sh needs clang (tools/install-deps.sh installs it)" >&2
  exit 2
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" -DRHYMES_FUZZ=ON -DRHYMES_WERROR=OFF \
  -DRHYMES_BENCHMARKS=OFF -DRHYMES_UNITY_BUILD=ON -DRHYMES_PRECOMPILED_HEADERS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

# The readers that take a file write it for every input: memory is faster than a disk.
scratch=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}" )/rhymes-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

run() {
  local target=$1
  local work=$build/corpus/$target findings=$build/findings/$target log=$build/logs/$target.log
  mkdir -p "$work" "$findings" "$build/logs" "$scratch/$target"
  local options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="$findings/" -max_len="${max_len[$target]:-16384}")
  if [ -n "${dictionary[$target]:-}" ]; then options+=(-dict="fuzz/dictionaries/${dictionary[$target]}.dict"); fi
  local seeds=(fuzz/seeds/"$target")
  if [ -n "${corpus[$target]:-}" ]; then seeds+=(tests/hostile/corpora/"${corpus[$target]}"); fi
  if [ -d tests/hostile/corpora/found/"$target" ]; then seeds+=(tests/hostile/corpora/found/"$target"); fi
  local status=0
  TMPDIR="$scratch/$target" ASAN_OPTIONS=detect_leaks=1${asan_options[$target]:-} UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp \
    "$build/fuzz/fuzz_$target" "${options[@]}" "$work" "${seeds[@]}" >"$log" 2>&1 || status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "fuzz $target: ${runs:-0} runs in ${seconds} s, no finding"
  else
    echo "fuzz $target: FINDING after ${runs:-?} runs (exit $status); input in $findings, log $log"
    grep -m3 -E 'ERROR: |runtime error|broken promise' "$log" | sed 's/^/  /' || true
  fi
  return "$status"
}

passed=0
failed=0
pids=()
declare -A names=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run "$target" &
  pids+=($!)
  names[$!]=$target
done
for pid in "${pids[@]}"; do
  if wait "$pid"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
