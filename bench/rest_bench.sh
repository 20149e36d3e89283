#!/usr/bin/env bash
# The app at rest on the grid and its peers, in alternating rounds: resident and anonymous
# memory headless and in a window under Xvfb (the renderer the app picks by itself, SDL's
# software renderer and OpenGL, each of the last two asked for by SDL_RENDER_DRIVER) against
# an idle `mpv --idle --force-window` and an `xterm` in the same window size; and the grid
# of a 10,000-row catalogue against the bundled one (start-up to the first button, memory
# and CPU at rest, headless). Each process is left to settle, then read from /proc.
# Prints one line per figure: "<figure>: <median> <lowest> <highest>" over the rounds.
#
#   bench/rest_bench.sh BUILD_DIR     (ROUNDS=n, default 5)
set -euo pipefail

build=$(realpath "${1:?usage: rest_bench.sh BUILD_DIR}")
work=$(mktemp -d "${TMPDIR:-/tmp}/rhymes-rest.XXXXXX")
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of the app whose bundle lists 10,000 rows, the bundled eight over and over.
mkdir -p "$work/large/bundle"
cp "$build/rhymes" "$work/large/rhymes"
for entry in "$build"/bundle/*; do
  [ "$(basename "$entry")" = thumbnaildata.json ] || ln -s "$entry" "$work/large/bundle/"
done
python3 - "$build/bundle/thumbnaildata.json" "$work/large/bundle/thumbnaildata.json" <<'PY'
import json, sys
catalogue = json.load(open(sys.argv[1]))
rows = catalogue["mediaButtonInfo"]
catalogue["mediaButtonInfo"] = [dict(rows[i % len(rows)], fileDownloadName=f"{rows[i % len(rows)]['fileDownloadName']}{i}")
                                for i in range(10000)]
json.dump(catalogue, open(sys.argv[2], "w"))
PY

if command -v Xvfb >/dev/null; then
  display=":$((200 + $$ % 500))"
  Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
fi

ROUNDS=${ROUNDS:-5} WORK=$work DISPLAY_FOR_WINDOW=${display:-} python3 - "$build/rhymes" "$work/large/rhymes" <<'PY'
import os, shutil, statistics, subprocess, sys, time

ours, large = sys.argv[1], sys.argv[2]
work, rounds, display = os.environ["WORK"], int(os.environ["ROUNDS"]), os.environ["DISPLAY_FOR_WINDOW"]
ticks = os.sysconf("SC_CLK_TCK")
SETTLE, MEASURE = 4.0, 10.0

def status(pid):
    fields = {}
    for line in open(f"/proc/{pid}/status"):
        key, _, value = line.partition(":")
        fields[key] = value.split()
    return int(fields["VmRSS"][0]) / 1024, int(fields["RssAnon"][0]) / 1024

def cpu(pid):
    parts = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(parts[11]) + int(parts[12])) / ticks

def start(command, env_extra):
    env = dict(os.environ, **env_extra)
    return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)

def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()

def at_rest(command, env_extra=None, with_cpu=False):
    process = start(command, env_extra or {})
    try:
        time.sleep(SETTLE)
        rss, anon = status(process.pid)
        used = None
        if with_cpu:
            before = cpu(process.pid)
            time.sleep(MEASURE)
            used = 100 * (cpu(process.pid) - before) / MEASURE
        return rss, anon, used
    finally:
        stop(process)

def data(name):
    folder = os.path.join(work, "data-" + name)
    shutil.rmtree(folder, ignore_errors=True)
    return folder

def startup(binary, name):
    folder = data(name)
    script = "waitfor active Canvas/Grid/Content/MediaButton 30\nquit\n"
    subprocess.run([binary, "--headless", "--data-dir", folder, "--script", "-"], input=script.encode(),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)  # prepares the folder
    began = time.perf_counter()
    subprocess.run([binary, "--headless", "--data-dir", folder, "--script", "-"], input=script.encode(),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return 1000 * (time.perf_counter() - began)

figures = {}
def note(key, value):
    if value is not None:
        figures.setdefault(key, []).append(value)

window = {"DISPLAY": display}
software = {"DISPLAY": display, "SDL_RENDER_DRIVER": "software"}
opengl = {"DISPLAY": display, "SDL_RENDER_DRIVER": "opengl"}
for _ in range(rounds):
    # One of each case per round, in the same order, so that a busy spell of the machine
    # falls on both sides of every ratio.
    rss, anon, used = at_rest([ours, "--headless", "--data-dir", data("h")], with_cpu=True)
    note("rest headless rss", rss); note("rest headless anon", anon); note("idle 8 rows cpu", used)
    rss, anon, used = at_rest([large, "--headless", "--data-dir", data("l")], with_cpu=True)
    note("rest 10000 rows rss", rss); note("rest 10000 rows anon", anon); note("idle 10000 rows cpu", used)
    note("startup 8 rows ms", startup(ours, "s8"))
    note("startup 10000 rows ms", startup(large, "s10k"))
    if display:
        rss, anon, _ = at_rest([ours, "--data-dir", data("w")], window)
        note("rest window rss", rss); note("rest window anon", anon)
        rss, anon, _ = at_rest([ours, "--data-dir", data("ws")], software)
        note("rest window-software rss", rss); note("rest window-software anon", anon)
        rss, anon, _ = at_rest([ours, "--data-dir", data("wg")], opengl)
        note("rest window-opengl rss", rss); note("rest window-opengl anon", anon)
        if shutil.which("mpv"):
            rss, anon, _ = at_rest(["mpv", "--no-config", "--idle", "--force-window", "--geometry=1280x720"], window)
            note("rest mpv rss", rss); note("rest mpv anon", anon)
        if shutil.which("xterm"):
            rss, anon, _ = at_rest(["xterm", "-geometry", "160x48"], window)
            note("rest xterm rss", rss); note("rest xterm anon", anon)

for key, values in figures.items():
    print(f"{key}: {statistics.median(values):.2f} {min(values):.2f} {max(values):.2f}")
PY
