#!/usr/bin/env bash
# Start-up, in alternating rounds (ROUNDS, default 7) after one run that prepares each data
# folder: the wall time of a run whose script waits for the first media button and quits
# (start-up, the first frames, shut-down), headless and in a window under Xvfb; `mpv
# --idle --force-window` in the same window size until its window is up and it quits;
# and `rhymes --version` (printing the version only: the floor of starting the binary).
# Prints "startup <case>: <median ms> <lowest> <highest>".
#
#   bench/startup_bench.sh BUILD_DIR
set -euo pipefail

build=$(realpath "${1:?usage: startup_bench.sh BUILD_DIR}")
work=$(mktemp -d "${TMPDIR:-/tmp}/rhymes-startup.XXXXXX")
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
display=
if command -v Xvfb >/dev/null; then
  display=":$((200 + $$ % 500))"
  Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
fi
# mpv quits as soon as its window has a size, that is once it is shown.
cat >"$work/first-window.lua" <<'LUA'
mp.observe_property("osd-width", "number", function(_, width)
    if width and width > 0 then mp.command("quit") end
end)
LUA

ROUNDS=${ROUNDS:-7} python3 - "$build/rhymes" "$work" "$display" <<'PY'
import os, shutil, statistics, subprocess, sys, time
rhymes, work, display = sys.argv[1], sys.argv[2], sys.argv[3]
script = b"waitfor active Canvas/Grid/Content/MediaButton 10\nquit\n"
quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
window = dict(os.environ, DISPLAY=display)

cases = {
    "grid": lambda: subprocess.run([rhymes, "--headless", "--data-dir", f"{work}/h", "--script", "-"], input=script, **quiet),
    "version": lambda: subprocess.run([rhymes, "--version"], **quiet),
}
if display:
    cases["window"] = lambda: subprocess.run([rhymes, "--data-dir", f"{work}/w", "--script", "-"], input=script,
                                             env=window, **quiet)
    if shutil.which("mpv"):
        cases["mpv-window"] = lambda: subprocess.run(["mpv", "--no-config", "--idle", "--force-window",
                                                      "--geometry=1280x720", f"--script={work}/first-window.lua"],
                                                     env=window, **quiet)
for run in cases.values():
    run()
times = {name: [] for name in cases}
for _ in range(int(os.environ["ROUNDS"])):
    for name, run in cases.items():
        began = time.perf_counter()
        run()
        times[name].append(1000 * (time.perf_counter() - began))
for name, values in times.items():
    print(f"startup {name}: {statistics.median(values):.1f} {min(values):.1f} {max(values):.1f}")
PY
