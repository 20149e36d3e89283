#!/usr/bin/env bash
# Downloads a 256 MB video from a private nginx on loopback into a folder on disk: first
# the downloader alone (rhymes_fetch, a test tool) against `curl -o` followed by `sync`;
# then the app itself (headless, a tap on the first button, from the tap until the
# button's progress ring goes away) against `curl -o` + `sync` and `wget -O` + `sync`;
# each in ROUNDS alternating rounds (default 5). Prints "<rhymes|curl>: <MB/s median lowest
# highest> peak RSS <MB median>" (and our longest frame of any round) for the first, and
# "app <tool>: <MB/s median lowest highest> peak RSS <MB median>" for the second.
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

RHYMES_BENCH_URL="http://127.0.0.1:$port/video.webm" RHYMES_BENCH_OUT="$out_dir/video.webm" \
  RHYMES_FETCH="$build/tools/testservers/rhymes_fetch" \
  python3 "$here/alternate.py" "$build/bench/download_bench" "${ROUNDS:-5}" \
  BM_RhymesDownloader/iterations:1/manual_time,BM_CurlCommandLine/iterations:1/manual_time \
  bytes_per_second,peak_rss_MB,longest_frame_ms >"$work/fetch.txt"
python3 - "$work/fetch.txt" <<'PY'
import re, sys
found = {}
for line in open(sys.argv[1]):
    name, counter, median, low, high = re.match(r"(\w+)/\S+ (\w+): (\S+) (\S+) (\S+)", line).groups()
    found[(name, counter)] = [float(median), float(low), float(high)]
for name, label in (("BM_RhymesDownloader", "rhymes"), ("BM_CurlCommandLine", "curl")):
    rate = [v / 1e6 for v in found[(name, "bytes_per_second")]]
    longest = found.get((name, "longest_frame_ms"))
    print(f"{label}: {rate[0]:.1f} {rate[1]:.1f} {rate[2]:.1f} MB/s  peak RSS {found[(name, 'peak_rss_MB')][0]:.1f} MB"
          + (f"  longest frame {longest[2]:.1f} ms" if longest else ""))
PY

# The app itself: the served file stands as the first rhyme's video of a CDN of its own.
cdn="$serve_dir/qb/rhymes/android/videos"
mkdir -p "$cdn"
first=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["mediaButtonInfo"][0]["mediaDownloadableUrl"])' \
  "$build/bundle/thumbnaildata.json")
ln "$serve_dir/video.webm" "$serve_dir/qb/rhymes/android/$first" 2>/dev/null ||
  cp "$serve_dir/video.webm" "$serve_dir/qb/rhymes/android/$first"
ROUNDS=${ROUNDS:-5} python3 - "$build/rhymes" "http://127.0.0.1:$port" "$work" <<'PY'
import os, resource, shutil, statistics, subprocess, sys, time
rhymes, base, work = sys.argv[1], sys.argv[2], sys.argv[3]
url = base + "/video.webm"
button = "Canvas/Grid/Content/MediaButton[0]"
script = (f"waitfor active {button} 30\nwait 3\ntap {button}\nwaitfor active {button}/Body/DownloadProgress 60\n"
          f"waitfor inactive {button}/Body/DownloadProgress 600\nquit\n")

def app():
    folder = os.path.join(work, "app-data")
    shutil.rmtree(folder, ignore_errors=True)
    process = subprocess.Popen([rhymes, "--headless", "--data-dir", folder, "--cdn", base + "/qb/rhymes/android/",
                                "--script", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    process.stdin.write(script)
    process.stdin.close()
    began = ended = None
    for line in process.stdout:
        if '"cmd":"tap"' in line:
            began = time.perf_counter()
        elif '"cmd":"waitfor"' in line and "inactive" in line and began:
            ended = time.perf_counter()
            if '"ok":false' in line:
                ended = None
    process.wait()
    cached = [os.path.join(d, f) for d, _, files in os.walk(folder) for f in files if f.endswith((".webm", ".mp4"))]
    if not ended or not cached:
        return None, None
    return os.path.getsize(cached[0]) / 1e6 / (ended - began), None

def tool(command):
    out = os.path.join(work, "peer.webm")
    began = time.perf_counter()
    code = subprocess.run(["sh", "-c", command + ' && sync "$1"', "sh", out, url],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    seconds = time.perf_counter() - began
    mb = os.path.getsize(out) / 1e6 / seconds if code == 0 else None
    os.remove(out) if os.path.exists(out) else None
    return mb

# Peak resident sets are per child; each is read in a process of its own.
def peak_of(function):
    read, write = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(read)
        rate, _ = function()
        os.write(write, f"{rate or 0} {resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024}".encode())
        os._exit(0)
    os.close(write)
    text = os.read(read, 200).decode()
    os.waitpid(pid, 0)
    rate, peak = (float(v) for v in text.split())
    return (rate or None), peak

results = {"app": [], "curl": [], "wget": []}
peaks = {"app": [], "curl": [], "wget": []}
for _ in range(int(os.environ["ROUNDS"])):
    for name, run in (("app", app),
                      ("curl", lambda: (tool('curl -sS -o "$1" "$2"'), None)),
                      ("wget", lambda: (tool('wget -q -O "$1" "$2"'), None))):
        rate, peak = peak_of(run)
        if rate:
            results[name].append(rate)
            peaks[name].append(peak)
for name, rates in results.items():
    if rates:
        print(f"app {name}: {statistics.median(rates):.1f} {min(rates):.1f} {max(rates):.1f} MB/s  "
              f"peak RSS {statistics.median(peaks[name]):.1f} MB")
PY
