#!/usr/bin/env bash
# Builds the benchmarks in a Release build (build/bench), starts an Xvfb of its own on a
# free display, runs every benchmark (the device headless, Present under X11, the stretch
# of one frame's damage), stops the Xvfb, watches the running program from outside in its
# four cases and its floor (each under an Xvfb of its own: bench/program/run_program.sh),
# then the program in a browser: its hot frame in WebAssembly under node against the
# native one, in turns, and the page's CPU in headless Chromium beside the native
# program's (bench/web), and prints the figures.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --test
build=${WIRELETTER_BENCH_BUILD:-build/bench} # another build directory may be named
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target wireletter bench_device bench_present program_watch program_floor hot_frame bench_stretch
bash scripts/build-web.sh --bench --dir "$build/web" >/dev/null

source bench/xvfb.sh
trap stop_all EXIT
start_xvfb
unset WAYLAND_DISPLAY

echo "== machine: $(nproc) cores, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
"$build/bench/bench_device" "$@" | tee "$build/bench_device.txt"
"$build/bench/bench_present" "$@" | tee "$build/bench_present.txt"
"$build/bench/bench_stretch" "$@" | tee "$build/bench_stretch.txt"
stop_all
bash bench/program/run_program.sh "$build/wireletter" "$build/bench/program_watch" 10 \
    "$build/bench/program_floor" |
    tee "$build/bench_program.txt"
echo "== The program in a browser"
{
    bash bench/web/compare.sh "$build/bench/hot_frame" "$build/web/bench/web/hot_frame.js" 5
    bash bench/web/cpu_turns.sh "$build/web/wireletter.html" "$build/wireletter" 10 2
} | tee "$build/bench_web.txt"

echo
echo "== Summary (full output in $build/bench_*.txt)"
grep -hE '^(RATIO|lines of|into| +[0-9]+ boxes|per |camera|every tile|floor \(|memory )' \
    "$build"/bench_device.txt "$build"/bench_present.txt "$build"/bench_stretch.txt
sed -n '/^== The running program/,$p' "$build"/bench_program.txt
grep -hE '^(RATIO|hot frame|round)' "$build"/bench_web.txt
