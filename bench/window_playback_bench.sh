#!/usr/bin/env bash
# Playing a 10 s 720p30 clip (H.264 + AAC, made with ffmpeg) in a 1280x720 window under
# Xvfb, in real time: the app (the clip cached as the first rhyme's video, its button
# clicked through XTest; its own choice of renderer and SDL's software one) against
# `mpv --no-config --vo=x11` and, for reference, `mpv --no-config --vo=gpu` on Mesa's
# software GL, in alternating rounds. The video's sound goes to ALSA's null device for both
# (the app's own sound to SDL's dummy output: see window_app.py). Under Xvfb, without a GPU,
# the app's own choice of renderer is SDL's software one, as with SDL_RENDER_DRIVER=software.
# Read while the clip plays (8 s from 1 s after the click or start): the highest resident
# set of samples every half second, the CPU time of all threads, the highest thread count.
# Prints "play <case>: <median MB> <lowest> <highest>", "play-cpu <case>: <median s> ..."
# and "play-threads <case>: ...".
#
#   bench/window_playback_bench.sh BUILD_DIR     (ROUNDS=n, default 5)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:?usage: window_playback_bench.sh BUILD_DIR}")
work=$(mktemp -d "${TMPDIR:-/tmp}/rhymes-play.XXXXXX")
trap 'rm -rf "$work"' EXIT
command -v Xvfb >/dev/null && command -v mpv >/dev/null || { echo "needs Xvfb and mpv" >&2; exit 1; }

PYTHONPATH=$here ROUNDS=${ROUNDS:-5} python3 - "$build/rhymes" "$work" <<'PY'
import os, statistics, sys, time
import window_app

rhymes, work = sys.argv[1], sys.argv[2]
clip = os.path.join(work, "clip720.mp4")
window_app.make_clip(clip, 10)
PLAYING = 8.0  # seconds of the 10 s clip sampled
sound = window_app.null_sound(work)

def measure(process):
    """(peak MB, CPU s, peak threads) over PLAYING seconds, or None if it quit early."""
    time.sleep(1)
    first = window_app.sample(process.pid)
    peak = threads = 0
    last = first
    began = time.perf_counter()
    while time.perf_counter() - began < PLAYING:
        now = window_app.sample(process.pid)
        if now is None:
            break
        last, peak, threads = now, max(peak, now.rss), max(threads, now.threads)
        time.sleep(0.5)
    lasted = first is not None and time.perf_counter() - began >= PLAYING
    window_app.stop(process)
    return (peak, last.cpu - first.cpu, threads) if lasted else None

def app(env):
    process = window_app.start_app(rhymes, window_app.data_folder(rhymes, work, [clip]), display, env)
    time.sleep(4)
    window_app.click(display, *centre)
    return measure(process)

def mpv(vo):
    # An output that cannot start makes mpv quit at once: no figure.
    return measure(window_app.start_mpv(clip, display, sound, vo))

app_env = window_app.app_sound(work)
cases = {"ours": lambda: app(app_env), "ours-software": lambda: app(dict(app_env, SDL_RENDER_DRIVER="software")),
         "mpv-x11": lambda: mpv("x11"), "mpv-gpu": lambda: mpv("gpu")}
with window_app.xvfb() as display:
    centre = window_app.button_centre(rhymes, display, work, app_env)
    figures = {name: [] for name in cases}
    for _ in range(int(os.environ["ROUNDS"])):
        for name, run in cases.items():
            if (value := run()) is not None:
                figures[name].append(value)
for name, values in figures.items():
    for index, key in ((0, "play"), (1, "play-cpu"), (2, "play-threads")):
        if values:
            column = [v[index] for v in values]
            print(f"{key} {name}: {statistics.median(column):.2f} {min(column):.2f} {max(column):.2f}")
PY
