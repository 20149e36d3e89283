#!/usr/bin/env bash
# Resident memory playing a 10 s 720p30 clip (H.264 + AAC, made with ffmpeg) in a 1280x720
# window under Xvfb, sound to mpv's null output for both: the app (the clip cached as the
# first rhyme's video, a tap on its button; OpenGL and SDL's software renderer) against
# `mpv --no-config --vo=x11` and, for reference, `mpv --no-config --vo=gpu` on Mesa's
# software GL, in alternating rounds. The app is driven by a script, whose simulated time
# runs frames without pause, so its CPU here is not a playing app's: only memory is read,
# the highest of the samples taken every half second while the clip plays.
# Prints "play <case>: <median MB> <lowest> <highest>".
#
#   bench/window_playback_bench.sh BUILD_DIR     (ROUNDS=n, default 5)
set -euo pipefail

build=$(realpath "${1:?usage: window_playback_bench.sh BUILD_DIR}")
work=$(mktemp -d "${TMPDIR:-/tmp}/rhymes-play.XXXXXX")
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
command -v Xvfb >/dev/null && command -v mpv >/dev/null || { echo "needs Xvfb and mpv" >&2; exit 1; }
ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=1280x720:rate=30:duration=10 \
  -f lavfi -i sine=frequency=440:duration=10 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac \
  -shortest "$work/clip720.mp4"
display=":$((200 + $$ % 500))"
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1

ROUNDS=${ROUNDS:-5} python3 - "$build/rhymes" "$work" "$display" <<'PY'
import json, os, shutil, statistics, subprocess, sys, time
rhymes, work, display = sys.argv[1], sys.argv[2], sys.argv[3]
clip = os.path.join(work, "clip720.mp4")
first = json.load(open(os.path.join(os.path.dirname(rhymes), "bundle", "thumbnaildata.json")))["mediaButtonInfo"][0]
button = "Canvas/Grid/Content/MediaButton[0]"
PLAYING = 8.0  # seconds of the 10 s clip sampled

def sample(process, began_at=None):
    began = began_at or time.perf_counter()
    peak = 0.0
    while time.perf_counter() - began < PLAYING and process.poll() is None:
        try:
            for line in open(f"/proc/{process.pid}/status"):
                if line.startswith("VmRSS:"):
                    peak = max(peak, int(line.split()[1]) / 1024)
        except OSError:
            break
        time.sleep(0.5)
    return peak

def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()

def app(extra_env):
    folder = os.path.join(work, "data")
    shutil.rmtree(folder, ignore_errors=True)
    cached = os.path.join(folder, "PlayLocalFolder", first["fileDownloadName"])
    os.makedirs(cached)
    shutil.copy(clip, os.path.join(cached, first["fileDownloadName"] + ".mp4"))
    script = f"waitfor active {button} 30\nwait 3\ntap {button}\nwait 3600\nquit\n"
    env = dict(os.environ, DISPLAY=display, **extra_env)
    process = subprocess.Popen([rhymes, "--data-dir", folder, "--script", "-"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    process.stdin.write(script)
    process.stdin.close()
    for line in process.stdout:
        if '"cmd":"tap"' in line:
            break
    peak = sample(process)
    stop(process)
    return peak

def mpv(vo):
    env = dict(os.environ, DISPLAY=display)
    process = subprocess.Popen(["mpv", "--no-config", f"--vo={vo}", "--ao=null", "--geometry=1280x720", clip],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    began = time.perf_counter()
    peak = sample(process)
    # An output that cannot start makes mpv quit at once: no figure.
    lasted = time.perf_counter() - began >= PLAYING / 2
    stop(process)
    return peak if lasted else None

cases = {"ours": lambda: app({}), "ours-software": lambda: app({"SDL_RENDER_DRIVER": "software"}),
         "mpv-x11": lambda: mpv("x11"), "mpv-gpu": lambda: mpv("gpu")}
peaks = {name: [] for name in cases}
for _ in range(int(os.environ["ROUNDS"])):
    for name, run in cases.items():
        value = run()
        if value:
            peaks[name].append(value)
for name, values in peaks.items():
    if values:
        print(f"play {name}: {statistics.median(values):.1f} {min(values):.1f} {max(values):.1f}")
PY
