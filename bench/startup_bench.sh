#!/usr/bin/env bash
# Start-up to the first drawn grid against `rhymes --version`: the wall time of a headless
# run whose script waits for the first media button and quits (start-up, the first
# frames, shut-down), and of printing the version, each the median of 7 runs after one
# run that prepares the data folder. Prints "startup grid: <ms>" and "startup version: <ms>".
#
#   bench/startup_bench.sh BUILD_DIR
set -euo pipefail

build=$(realpath "${1:?usage: startup_bench.sh BUILD_DIR}")
work=$(mktemp -d "${TMPDIR:-/tmp}/rhymes-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
script='waitfor active Canvas/Grid/Content/MediaButton 10
quit'

grid() { printf '%s\n' "$script" | "$build/rhymes" --headless --data-dir "$work/data" --script - >/dev/null 2>&1; }
version() { "$build/rhymes" --version >/dev/null; }

median_ms() {
  local times=()
  for _ in 1 2 3 4 5 6 7; do
    local start end
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 4p | awk '{ printf "%.1f", $1 / 1000 }'
}

grid
echo "startup grid: $(median_ms grid)"
echo "startup version: $(median_ms version)"
