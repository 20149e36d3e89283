#!/usr/bin/env bash
# Builds every benchmark in a Release folder of its own, runs them all (each Google
# Benchmark program, the grid's two sizes again in alternating rounds through alternate.py,
# the download comparisons with curl and wget through download_bench.sh, the idle CPU
# through idle_bench.sh, start-up through startup_bench.sh, playing in a window through
# window_playback_bench.sh, memory at rest and the 10,000-row grid through rest_bench.sh,
# and last the long watch through long_watch_bench.sh, WATCH_MINUTES long, 15 by default)
# and prints one table: figure, ours, the peer it is measured against, ours / peer.
# Figures from alternating rounds show the median and, in brackets, the lowest and highest.
# The table is also written to bench/RESULTS.md with the date and the machine's core count.
#
#   bench/run-all.sh [BUILD_DIR]     (default: build-bench; JOBS=n limits the build)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
work=$(mktemp -d "${TMPDIR:-/tmp}/rhymes-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

benches=()
for source in "$here"/*_bench.cpp; do benches+=("$(basename "$source" .cpp)"); done

echo "building ${benches[*]} in $build" >&2
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log" >&2; exit 1; }
ninja -C "$build" -j "${JOBS:-$(nproc)}" "${benches[@]}" rhymes rhymes_fetch rhymes_faultserver >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log" >&2; exit 1; }

# A benchmark that fails still leaves its row in the table, marked as failed.
for bench in "${benches[@]}"; do
  [ "$bench" = download_bench ] && continue  # needs the served file: run by its script below
  echo "running $bench" >&2
  "$build/bench/$bench" --benchmark_out="$work/$bench.json" --benchmark_out_format=json \
    >"$work/$bench.log" 2>&1 || echo "$bench failed (see its output above)" >&2
done
echo "running the grid's two sizes in alternating rounds" >&2
python3 "$here/alternate.py" "$build/bench/grid_bench" 5 \
  BM_GridFrame/scrolling/iterations:600,BM_GridFrame/scrolling_8_rows/iterations:600 median_frame_ms \
  >"$work/grid.txt" 2>/dev/null || echo "the grid's alternating rounds failed" >&2
echo "running download_bench.sh" >&2
bash "$here/download_bench.sh" "$build" >"$work/download.txt" 2>&1 || echo "download_bench.sh failed" >&2
echo "running idle_bench.sh" >&2
bash "$here/idle_bench.sh" "$build" >"$work/idle.txt" 2>&1 || echo "idle_bench.sh failed" >&2
echo "running startup_bench.sh" >&2
bash "$here/startup_bench.sh" "$build" >"$work/startup.txt" 2>&1 || echo "startup_bench.sh failed" >&2
echo "running window_playback_bench.sh" >&2
bash "$here/window_playback_bench.sh" "$build" >"$work/play.txt" 2>&1 || echo "window_playback_bench.sh failed" >&2
echo "running rest_bench.sh" >&2
bash "$here/rest_bench.sh" "$build" >"$work/rest.txt" 2>&1 || echo "rest_bench.sh failed" >&2
echo "running long_watch_bench.sh (${WATCH_MINUTES:-15} minutes)" >&2
WATCH_MINUTES=${WATCH_MINUTES:-15} bash "$here/long_watch_bench.sh" "$build" >"$work/watch.txt" 2>&1 ||
  echo "long_watch_bench.sh failed" >&2

python3 - "$work" "$here/RESULTS.md" <<'PY'
import datetime, json, os, re, sys

work, results = sys.argv[1], sys.argv[2]

def load(bench):
    try:
        data = json.load(open(os.path.join(work, bench + ".json")))
    except (OSError, ValueError):
        return {}
    return {b["name"]: b for b in data.get("benchmarks", [])}

runs = {b: load(b) for b in ("engine_bench", "grid_bench", "preferences_bench", "promo_batch_bench",
                             "sdl_renderer_bench", "video_playback_bench", "watch_summary_bench")}

UNIT_NS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}

def seconds(bench, name):
    b = runs[bench].get(name)
    if not b or b.get("error_occurred"):
        return None
    return b["real_time"] * UNIT_NS[b["time_unit"]] / 1e9

def counter(bench, name, key):
    b = runs[bench].get(name)
    if not b or b.get("error_occurred") or key not in b:
        return None
    return b[key]

def duration(s):
    if s is None:
        return None
    for unit, scale in (("s", 1), ("ms", 1e-3), ("µs", 1e-6), ("ns", 1e-9)):
        if s >= scale or unit == "ns":
            return f"{s / scale:.3g} {unit}"

def number(value, digits=3):
    return None if value is None else f"{value:.{digits}g}"

rows = []

def row(figure, ours, peer=None, ratio=None, shown=str):
    rows.append((figure, shown(ours) if ours is not None else "failed",
                 "—" if peer is None else shown(peer), "—" if ratio is None else f"{ratio:.2f}"))

def compared(figure, ours, peer, shown):
    ratio = ours / peer if ours is not None and peer else None
    row(figure, ours, peer, ratio, lambda v: shown(v) or "failed")

# Medians of alternating rounds: "<key>: <median> <lowest> <highest>" per line.
def spreads(name, pattern=r"(.+?):\s+([\d.]+) ([\d.]+) ([\d.]+)"):
    found = {}
    try:
        for line in open(os.path.join(work, name)):
            m = re.match(pattern, line)
            if m:
                found[m[1]] = tuple(float(v) for v in m.groups()[1:4])
    except OSError:
        pass
    return found

def spread(figure, digits=3):
    return None if figure is None else f"{figure[0]:.{digits}g} ({figure[1]:.{digits}g}–{figure[2]:.{digits}g})"

def against(label, ours, peer, digits=3):
    ratio = ours[0] / peer[0] if ours and peer and peer[0] else None
    row(label, ours, peer, ratio, lambda v: spread(v, digits) or "failed")

# Download: the app itself against curl -o and wget -O, each followed by sync.
app_dl = {}
try:
    for line in open(os.path.join(work, "download.txt")):
        m = re.match(r"app (\S+):\s+([\d.]+) ([\d.]+) ([\d.]+) MB/s\s+peak RSS\s+([\d.]+) MB", line)
        if m:
            app_dl[m[1]] = ((float(m[2]), float(m[3]), float(m[4])), float(m[5]))
except OSError:
    pass
for peer, label in (("curl", "curl -o, then sync"), ("wget", "wget -O, then sync")):
    ours_rate, peer_rate = app_dl.get("app"), app_dl.get(peer)
    against(f"Download 256 MB over loopback, the app from the tap to a playable button, MB/s (peer: {label})",
            ours_rate and ours_rate[0], peer_rate and peer_rate[0])
compared("Download, the app's peak resident set MB, start-up included (peer: curl -o)",
         app_dl.get("app") and app_dl["app"][1], app_dl.get("curl") and app_dl["curl"][1], lambda v: f"{v:.1f}")

# The downloader alone (rhymes_fetch, a test tool, not the app) against curl -o.
download = {}
try:
    for line in open(os.path.join(work, "download.txt")):
        m = re.match(r"(rhymes|curl):\s+([\d.]+) ([\d.]+) ([\d.]+) MB/s\s+peak RSS\s+([\d.]+) MB(?:\s+longest frame\s+([\d.]+) ms)?",
                     line)
        if m:
            download[m[1]] = (tuple(float(v) for v in m.groups()[1:4]), float(m[5]), float(m[6]) if m[6] else None)
except OSError:
    pass
ours_dl, curl_dl = download.get("rhymes"), download.get("curl")
against("Download 256 MB, the downloader alone (rhymes_fetch test tool), MB/s (peer: curl -o, then sync)",
        ours_dl and ours_dl[0], curl_dl and curl_dl[0])
compared("Download, the downloader alone, peak resident set MB, median (peer: curl -o)", ours_dl and ours_dl[1],
         curl_dl and curl_dl[1], lambda v: f"{v:.1f}")
row("Download, the downloader alone: longest frame while it runs and lands, of every round, ms",
    ours_dl and ours_dl[2], None, None, lambda v: f"{v:.1f}")

# Video: the player path against libmpv alone.
video = lambda key: counter("video_playback_bench", "BM_PlayerPathAgainstMpv/iterations:1/real_time", key)
compared("Play a 10 s 720p30 clip, CPU s (reference: a bare libmpv software render loop, nothing on a screen)", video("ours_cpu_s"),
         video("sw_loop_cpu_s"), lambda v: f"{v:.2f}")
compared("Play a 10 s 720p30 clip, CPU s (reference: mpv --vo=null, decoding only, nothing on a screen)", video("ours_cpu_s"),
         video("vo_null_cpu_s"), lambda v: f"{v:.2f}")
dropped = (video("ours_dropped"), video("sw_loop_dropped"))
row("Play a 10 s 720p30 clip, frames dropped of 300 (reference: bare libmpv)", dropped[0], dropped[1],
    None, lambda v: f"{v:.0f}")

# Playing in a real window, in real time, against the real mpv in the same window size.
play = spreads("play.txt", r"(play(?:-cpu|-threads)? \S+):\s+([\d.]+) ([\d.]+) ([\d.]+)")
for case, label in (("ours", "default renderer"), ("ours-software", "SDL software renderer asked for")):
    for key, figure in (("play", "peak resident MB"), ("play-cpu", "CPU s over 8 s"), ("play-threads", "threads")):
        against(f"Play a 10 s 720p30 clip in a 1280x720 Xvfb window ({label}), {figure} (peer: mpv --no-config --vo=x11)",
                play.get(f"{key} {case}"), play.get(f"{key} mpv-x11"))
    against(f"Play a 10 s 720p30 clip in a window ({label}), peak resident MB (reference: mpv --vo=gpu on Mesa's software GL)",
            play.get(f"play {case}"), play.get("play mpv-gpu"))

# The real player screen, against the bare libmpv loop in the same run.
screen = lambda key: counter("video_playback_bench", "BM_PlayerScreenAgainstMpv/iterations:1/real_time", key)
compared("Player screen, 10 s 720p30 clip, controls shown then hidden, CPU s (reference: bare libmpv loop)",
         screen("screen_cpu_s"), screen("sw_loop_cpu_s"), lambda v: f"{v:.2f}")
row("Player screen: frames run per second (UI) / drawn per second",
    f"{screen('screen_fps'):.1f} / {screen('screen_drawn_fps'):.1f}" if screen("screen_fps") is not None else None)
row("Player screen: video frames dropped of 300", number(screen("screen_dropped")))
row("Player screen: longest frame opening the video, ms", number(screen("open_longest_frame_ms")))
row("Player screen: longest frame playing to the close and after it, ms", number(screen("close_longest_frame_ms")))

# Main screen at rest, and start-up.
def lines(name, pattern):
    found = {}
    try:
        for line in open(os.path.join(work, name)):
            m = re.match(pattern, line)
            if m:
                found[m[1]] = float(m[2])
    except OSError:
        pass
    return found
idle = lines("idle.txt", r"idle (\S+ \S+):\s+([\d.]+)%")
for where, label in (("headless", "headless"), ("window", "in a window under Xvfb"),
                     ("window-software", "in a window under Xvfb, SDL software renderer")):
    compared(f"Main screen at rest 10 s {label}, % of a core (reference: the app's own --draw-every-frame)",
             idle.get(where + " saving"), idle.get(where + " every-frame"), lambda v: f"{v:.1f}")

# Memory at rest on the grid, against what a user would leave open in the same window.
rest = spreads("rest.txt")
row("At rest on the grid headless, resident MB", spread(rest.get("rest headless rss")))
row("At rest on the grid headless, anonymous MB", spread(rest.get("rest headless anon")))
# The renderer the app picks itself is SDL's software one on a machine without a GPU device.
for where, label in (("window", "default renderer"), ("window-software", "SDL software renderer asked for"),
                     ("window-opengl", "OpenGL asked for, Mesa's software GL without a GPU")):
    for peer, peer_label in (("mpv", "mpv --idle --force-window"), ("xterm", "xterm")):
        against(f"At rest on the grid in a 1280x720 Xvfb window ({label}), resident MB (peer: {peer_label})",
                rest.get(f"rest {where} rss"), rest.get(f"rest {peer} rss"))
    against(f"At rest in a window ({label}) against headless, resident MB (reference: headless)",
            rest.get(f"rest {where} rss"), rest.get("rest headless rss"))

# The grid of a 10,000-row catalogue against the bundled one, whole app, headless.
for large, bundled, label, digits in (
        ("startup 10000 rows ms", "startup 8 rows ms", "start-up to the first button and quit, ms", 3),
        ("rest 10000 rows rss", "rest headless rss", "resident MB at rest", 3),
        ("rest 10000 rows anon", "rest headless anon", "anonymous MB at rest", 3),
        ("idle 10000 rows cpu", "idle 8 rows cpu", "CPU at rest, % of a core", 2)):
    against(f"Catalogue of 10,000 rows: {label} (reference: the bundled 8 rows)", rest.get(large), rest.get(bundled),
            digits)

startup = spreads("startup.txt", r"startup (\S+):\s+([\d.]+) ([\d.]+) ([\d.]+)")
against("Start-up to the first drawn grid in a 1280x720 Xvfb window and quit, ms (peer: mpv --idle --force-window to its first window)",
        startup.get("window"), startup.get("mpv-window"))
against("Start-up to the first drawn grid headless and quit, ms (reference: rhymes --version)", startup.get("grid"),
        startup.get("version"))

# Promo images: one batch against one after another, alternating in each iteration.
promo = lambda key: counter("promo_batch_bench",
                            "BM_PromoImagesBatchAgainstOneAfterAnother/iterations:5/manual_time", key)
promo_spread = lambda side: (promo(side + "_ms"), promo(side + "_ms_lowest"), promo(side + "_ms_highest")) \
    if promo(side + "_ms") is not None else None
against("Ten promo images, 100 ms server delay, ms (reference: the same one after another)", promo_spread("batch"),
        promo_spread("sequential"))
large = lambda key: counter("promo_batch_bench", "BM_PromoBatchOfLargeImagesPeakMemory/iterations:1", key)
compared("Batch of six 4096x4096 promo images, peak resident MB added (reference: one decoded image)",
         large("peak_added_MB"), large("one_image_MB"), lambda v: f"{v:.0f}")
whole = lambda key: counter("promo_batch_bench", "BM_PromoListOfTwelveLargeAppsPeakMemory/iterations:1", key)
compared("Promo list of 12 apps, 4096x4096 thumbnails and images, read and shown, peak resident MB added (reference: the 96 MB bound)",
         whole("peak_added_MB"), whole("bound_MB"), lambda v: f"{v:.0f}")

# Grid of 10,000 buttons.
row("Grid of 10,000 buttons: scene load", duration(seconds("grid_bench", "BM_GridSetUp/iterations:5")))
row("Grid: resident memory added by the scene, MB",
    number(counter("grid_bench", "BM_GridSetUp/iterations:5", "resident_added_MB")))
for case, label in (("at_rest", "at rest"), ("scrolling", "scrolling"), ("at_rest_no_draw", "at rest, no drawing")):
    ms = counter("grid_bench", f"BM_GridFrame/{case}/iterations:600", "median_frame_ms")
    row(f"Grid: median frame, {label}", duration(ms / 1e3 if ms is not None else None))
grid = spreads("grid.txt", r"BM_GridFrame/(\S+)/iterations:600 median_frame_ms:\s+([\d.e-]+) ([\d.e-]+) ([\d.e-]+)")
against("Grid of 10,000 rows: median drawn frame while scrolling, ms (reference: 8 rows)", grid.get("scrolling"),
        grid.get("scrolling_8_rows"))

# Engine frame loop.
engine = lambda name: seconds("engine_bench", name)
compared("Engine: frame with 10,000 sleeping tasks (reference: an empty frame)",
         engine("BM_FrameWithSleepingTasks/10000"), engine("BM_FrameWithSleepingTasks/0"), duration)
row("Engine: frame with 1,000 tasks resuming every frame",
    duration(engine("BM_FrameWithTasksResumingEveryFrame/1000")))
row("Engine: frame with 1,000 updating objects", duration(engine("BM_FrameWithUpdatingObjects/1000")))
row("Engine: start and stop a task beside 10,000 asleep", duration(engine("BM_StartAndStopSleepingTask")))
row("Engine: deactivate the owner of 10,000 sleeping tasks",
    duration(engine("BM_DeactivateOwnerOfSleepingTasks/10000")))

# Preferences on SQLite.
for name, label in (("BM_SetInt", "write an int (committed)"), ("BM_GetInt", "read an int"),
                    ("BM_SetIntThenSave", "write an int and save"), ("BM_OpenWith200Keys", "open a store of 200 keys")):
    row(f"Preferences: {label}", duration(seconds("preferences_bench", name)))

# The Grown-ups tab's summary on opening, from a real play history file.
summary = lambda plays, days: seconds("watch_summary_bench", f"BM_SummaryOfPlays/plays:{plays}/days:{days}")
for days, label in ((400, "spread over 400 days"), (7, "all in the last 7 days")):
    ours, empty = summary(100000, days), summary(0, 7)
    compared(f"Grown-ups tab summary with 100,000 plays {label}, ms (reference: an empty history)",
             ours and ours * 1e3, empty and empty * 1e3, lambda v: f"{v:.3g}")

# Offscreen software renderer.
for name, label in (("BM_SpriteFrame/50", "frame of 50 sprites"), ("BM_SpriteFrame/200", "frame of 200 sprites"),
                    ("BM_RadialFills", "frame of 30 radial fills"), ("BM_RenderText", "rasterise a line of text"),
                    ("BM_DecodePng", "decode a 512x512 PNG")):
    row(f"Renderer: {label}", duration(seconds("sdl_renderer_bench", name)))
with_panel = seconds("sdl_renderer_bench", "BM_TranslucentPanel/panel:1")
without_panel = seconds("sdl_renderer_bench", "BM_TranslucentPanel/panel:0")
row("Renderer: the control bar's translucent 1240x176 rounded panel over a picture",
    duration(with_panel - without_panel if with_panel is not None and without_panel is not None else None))

# Autoplay for a long watch.
watch = lines("watch.txt", r"watch (rss highest in minute 2|rss highest in the last 2 minutes|rss growth after 1 min %):\s+([\d.-]+)")
row("Long watch, autoplay in a window: highest resident MB in minute 2 / in the last 2 minutes",
    f"{watch['rss highest in minute 2']:.1f} / {watch['rss highest in the last 2 minutes']:.1f}"
    if "rss highest in minute 2" in watch else None)
row("Long watch: resident memory growth after the first minute, % (bound: 10)",
    number(watch.get("rss growth after 1 min %")))
for key, label in (("threads", "threads"), ("fds", "open descriptors")):
    found = None
    try:
        for line in open(os.path.join(work, "watch.txt")):
            m = re.match(rf"watch {key} in the first video, highest after:\s+(\d+) (\d+)", line)
            if m:
                found = f"{m[1]} / {m[2]}"
    except OSError:
        pass
    row(f"Long watch: highest {label} while the first video plays / after it", found)

header = ("figure", "ours", "peer", "ratio (ours / peer)")
table = [f"| {' | '.join(header)} |", "|---|---:|---:|---:|"]
table += [f"| {' | '.join(r)} |" for r in rows]
print("\n".join(table))

cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "unknown CPU")
with open(results, "w") as out:
    out.write("# Benchmark results\n\n")
    out.write(f"Measured {datetime.date.today().isoformat()} on {os.cpu_count()} cores ({cpu}) by "
              "`bench/run-all.sh` (Release build). Times are per operation; a dash means the figure "
              "has no peer. Figures with a range are the median of alternating rounds of ours and "
              "the peer, lowest–highest in brackets. A peer is a program a user would run instead; "
              "a reference is not: it shows a floor, a bound or the same app in another setting. For MB/s higher is better, for everything else lower.\n\n")
    out.write("\n".join(table) + "\n")
PY
echo "written to $here/RESULTS.md" >&2
