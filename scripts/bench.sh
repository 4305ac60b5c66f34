#!/usr/bin/env bash
# Builds the benchmarks in a Release build (build/bench), starts an Xvfb of its own on a
# free display, runs every benchmark (the device headless, Present under X11), stops the
# Xvfb, watches the running program from outside in its four cases (each under an Xvfb
# of its own: bench/program/run_program.sh) and prints the figures.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --test
build=${WIRELETTER_BENCH_BUILD:-build/bench} # another build directory may be named
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DWIRELETTER_BENCH=ON >/dev/null
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target wireletter bench_device bench_present program_watch

xvfb_pid=
display_file=
stop_xvfb() {
    if [[ -n "$xvfb_pid" ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid"
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    [[ -z "$display_file" ]] || rm -f "$display_file"
}
trap stop_xvfb EXIT

# -displayfd: the server picks a free display and writes its number once it listens.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1440x24 -nolisten tcp 3>"$display_file" 2>"$build/xvfb.log" &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
    [[ -s "$display_file" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$build/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
[[ -s "$display_file" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"
rm -f "$display_file"
unset WAYLAND_DISPLAY

echo "== machine: $(nproc) cores, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
"$build/bench/bench_device" "$@" | tee "$build/bench_device.txt"
"$build/bench/bench_present" "$@" | tee "$build/bench_present.txt"
stop_xvfb
bash bench/program/run_program.sh "$build/wireletter" "$build/bench/program_watch" 10 |
    tee "$build/bench_program.txt"

echo
echo "== Summary (full output in $build/bench_*.txt)"
grep -hE '^(RATIO|lines of|into| +[0-9]+ boxes|per |camera|every tile|floor \()' \
    "$build"/bench_device.txt "$build"/bench_present.txt
sed -n '/^== The running program/,$p' "$build"/bench_program.txt
