#!/usr/bin/env bash
# Downloads a 256 MB video from a private nginx on loopback with our downloader and with
# `curl -o` followed by `sync`, side by side, into a folder on disk, and prints the
# throughput ratio, both peak resident sets and our longest frame.
#
#   bench/download_bench.sh [BUILD_DIR]     (default: build)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build}")
ninja -C "$build" download_bench rhymes_fetch >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/rhymes-dlbench.XXXXXX")
# Served from memory when possible, so that reading the source does not compete with
# writing the copy; the copy goes to disk, where the cache lives.
serve_dir=$work
if [ -d /dev/shm ] && [ -w /dev/shm ]; then serve_dir=$(mktemp -d /dev/shm/rhymes-dlbench.XXXXXX); fi
out_dir=$work/cache
mkdir -p "$out_dir"
state=""
cleanup() {
  [ -n "$state" ] && bash "$here/../tools/testservers/nginx-serve.sh" stop "$state" || true
  rm -rf "$work"
  [ "$serve_dir" != "$work" ] && rm -rf "$serve_dir"
}
trap cleanup EXIT

# A Matroska header, so that the downloader's container check takes it for a video.
{ printf '\x1a\x45\xdf\xa3'; head -c $((256 * 1024 * 1024 - 4)) /dev/urandom; } >"$serve_dir/video.webm"
served=$(bash "$here/../tools/testservers/nginx-serve.sh" start "$serve_dir")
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
print(f"rhymes: {mb(ours):8.1f} MB/s  peak RSS {ours['peak_rss_MB']:7.1f} MB  longest frame {ours['longest_frame_ms']:.1f} ms")
print(f"curl:   {mb(curl):8.1f} MB/s  peak RSS {curl['peak_rss_MB']:7.1f} MB")
print(f"throughput ratio rhymes/curl: {mb(ours) / mb(curl):.2f}")
PY
