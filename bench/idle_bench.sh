#!/usr/bin/env bash
# CPU of the main screen at rest: the app runs in real time, is left 3 s to settle, then
# its CPU time (user + system, all threads) over 10 s is read from /proc. Measured
# headless and in a window under Xvfb (when installed), each against the same app with
# --draw-every-frame (every frame drawn in full, as before drawing only what changed).
# Prints one line per case: "idle <where> <mode>: <percent of one core>".
#
#   bench/idle_bench.sh BUILD_DIR
set -euo pipefail

build=$(realpath "${1:?usage: idle_bench.sh BUILD_DIR}")
work=$(mktemp -d "${TMPDIR:-/tmp}/rhymes-idle.XXXXXX")
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
settle=3 measure=10
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Runs the app with the given flags and prints its CPU share while at rest.
idle() {
  "$build/rhymes" --data-dir "$work/data" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$settle"
  local before after
  before=$(cpu_ticks "$pid")
  sleep "$measure"
  after=$(cpu_ticks "$pid")
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  python3 -c "print(f'{100 * ($after - $before) / $ticks / $measure:.1f}')"
}

echo "idle headless saving: $(idle --headless)%"
echo "idle headless every-frame: $(idle --headless --draw-every-frame)%"
if command -v Xvfb >/dev/null; then
  display=":$((200 + $$ % 500))"
  Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  export DISPLAY=$display
  echo "idle window saving: $(idle)%"
  echo "idle window every-frame: $(idle --draw-every-frame)%"
  # Without a GPU, Mesa's software OpenGL draws slower than SDL's own software renderer.
  export SDL_RENDER_DRIVER=software
  echo "idle window-software saving: $(idle)%"
  echo "idle window-software every-frame: $(idle --draw-every-frame)%"
fi
