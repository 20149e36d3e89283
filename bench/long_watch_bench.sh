#!/usr/bin/env bash
# A long watch: the app in a 1280x720 Xvfb window plays the first rhyme and autoplay carries
# it through the catalogue, lap after lap, for WATCH_MINUTES (default 15). Each rhyme's
# video is a generated 30 s 720p30 clip (each a different picture and tone), cached before
# the start. Resident memory, threads and open descriptors are read every 10 s.
# Prints every sample ("sample <s>: <MB> <threads> <fds>"), then the highest resident MB in
# the second minute and in the last two, the growth between them, and the highest threads
# and descriptors while the first video played and after it:
#   "watch rss highest in minute 2: <MB>", "watch rss highest in the last 2 minutes: <MB>",
#   "watch rss growth after 1 min %: <percent>",
#   "watch threads in the first video, highest after: <n> <n>", the same for "fds".
#
#   bench/long_watch_bench.sh BUILD_DIR     (WATCH_MINUTES=n)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:?usage: long_watch_bench.sh BUILD_DIR}")
work=$(mktemp -d "${TMPDIR:-/tmp}/rhymes-watch.XXXXXX")
trap 'rm -rf "$work"' EXIT
command -v Xvfb >/dev/null && command -v ffmpeg >/dev/null || { echo "needs Xvfb and ffmpeg" >&2; exit 1; }

PYTHONPATH=$here WATCH_MINUTES=${WATCH_MINUTES:-15} python3 - "$build/rhymes" "$work" <<'PY'
import os, sys, time
import window_app

rhymes, work = sys.argv[1], sys.argv[2]
CLIP_SECONDS, EVERY, SETTLE = 30, 10, 60
patterns = ["testsrc", "testsrc2", "smptebars", "rgbtestsrc", "smptehdbars", "yuvtestsrc", "pal100bars",
            "pal75bars"]
clips = []
for i, pattern in enumerate(patterns[:len(window_app.bundle_catalogue(rhymes))]):
    clips.append(os.path.join(work, f"clip{i}.mp4"))
    window_app.make_clip(clips[-1], CLIP_SECONDS, 300 + 60 * i, pattern)
env = window_app.app_sound(work)
with window_app.xvfb() as display:
    centre = window_app.button_centre(rhymes, display, work, env)
    app = window_app.start_app(rhymes, window_app.data_folder(rhymes, work, clips), display, env)
    time.sleep(4)
    window_app.click(display, *centre)
    began = time.perf_counter()
    samples = []
    try:
        while (elapsed := time.perf_counter() - began) < float(os.environ["WATCH_MINUTES"]) * 60:
            now = window_app.sample(app.pid)
            if now is None:
                break
            samples.append((elapsed, now))
            print(f"sample {elapsed:.0f}: {now.rss:.1f} {now.threads} {now.fds}", flush=True)
            time.sleep(EVERY - (time.perf_counter() - began) % EVERY)
    finally:
        window_app.stop(app)

# Memory rises and falls with each video: the highest of a span of a few videos is compared.
def highest(samples, key):
    return max(getattr(s, key) for s in samples)
minute_two = [s for t, s in samples if SETTLE <= t < 2 * SETTLE]
last = [s for t, s in samples if t >= samples[-1][0] - 2 * SETTLE]
first_video = [s for t, s in samples if t < CLIP_SECONDS]
after_first = [s for t, s in samples if t >= CLIP_SECONDS]
if not minute_two or samples[-1][0] < 3 * SETTLE:
    sys.exit("the app stopped before the third minute")
base, end = highest(minute_two, "rss"), highest(last, "rss")
print(f"watch rss highest in minute 2: {base:.1f}")
print(f"watch rss highest in the last 2 minutes: {end:.1f}")
print(f"watch rss growth after 1 min %: {100 * (end / base - 1):.1f}")
for key in ("threads", "fds"):
    print(f"watch {key} in the first video, highest after: {highest(first_video, key)} {highest(after_first, key)}")
PY
