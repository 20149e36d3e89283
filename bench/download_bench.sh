#!/usr/bin/env bash
# Downloads a 256 MB file from a private nginx on loopback with our downloader and with
# `curl -o`, side by side, and prints the throughput ratio and both peak resident sets.
#
#   bench/download_bench.sh [BUILD_DIR]     (default: build)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build}")
ninja -C "$build" download_bench rhymes_fetch >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/rhymes-dlbench.XXXXXX")
# Write into memory when possible so that both tools measure the transfer, not the disk.
out_dir=$work
if [ -d /dev/shm ] && [ -w /dev/shm ]; then out_dir=$(mktemp -d /dev/shm/rhymes-dlbench.XXXXXX); fi
state=""
cleanup() {
  [ -n "$state" ] && bash "$here/../tools/testservers/nginx-serve.sh" stop "$state" || true
  rm -rf "$work"
  [ "$out_dir" != "$work" ] && rm -rf "$out_dir"
}
trap cleanup EXIT

head -c $((256 * 1024 * 1024)) /dev/urandom >"$work/video.webm"
served=$(bash "$here/../tools/testservers/nginx-serve.sh" start "$work")
port=$(awk '/^PORT/{print $2}' <<<"$served")
state=$(awk '/^DIR/{print $2}' <<<"$served")

json="$work/result.json"
RHYMES_BENCH_URL="http://127.0.0.1:$port/video.webm" RHYMES_BENCH_OUT="$out_dir/video.webm" \
  RHYMES_FETCH="$build/tools/testservers/rhymes_fetch" \
  "$build/bench/download_bench" --benchmark_out="$json" --benchmark_out_format=json

python3 - "$json" <<'PY'
import json, sys
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
ours, curl = runs["BM_RhymesDownloader"], runs["BM_CurlCommandLine"]
mb = lambda b: b["bytes_per_second"] / 1e6
print(f"rhymes: {mb(ours):8.1f} MB/s  peak RSS {ours['peak_rss_MB']:7.1f} MB")
print(f"curl:   {mb(curl):8.1f} MB/s  peak RSS {curl['peak_rss_MB']:7.1f} MB")
print(f"throughput ratio rhymes/curl: {mb(ours) / mb(curl):.2f}")
PY
