#!/usr/bin/env bash
# The page in headless Chromium beside the native program under an Xvfb of its own, each
# watched SECONDS (10) in turn, ROUNDS (2) times over: the CPU of all of the browser's
# processes, and of the native program alone and with its X server, in % of one core.
# (A headless browser composites its page itself; the native program's X server does that.)
# Beside them the browser's floor (floor.html): a page that only asks for animation frames,
# and one that puts a 64 x 64 rectangle on its canvas each frame.
#   cpu_turns.sh WIRELETTER_HTML NATIVE_WIRELETTER [SECONDS [ROUNDS]]
set -euo pipefail
html=$1 native=$2 seconds=${3:-10} rounds=${4:-2}
here=$(dirname "$0")
source "$here/../xvfb.sh"
trap stop_all EXIT
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
for ((round = 1; round <= rounds; round++)); do
    echo "round $round: the page in headless Chromium: $(node "$here/cpu.mjs" page "$html" "$seconds")"
    echo "round $round: the floor, animation frames only: $(node "$here/cpu.mjs" page "$here/floor.html" "$seconds")"
    echo "round $round: the floor, a 64 x 64 rectangle a frame: $(node "$here/cpu.mjs" page "$here/floor.html?put=small" "$seconds")"
    start_xvfb
    "$native" &
    program=$!
    pids+=("$program")
    sleep 2
    echo "round $round: the native program (and with its X server): $(node "$here/cpu.mjs" pids "$seconds" "$program" "$XSERVER_PID")"
    stop_all
done
