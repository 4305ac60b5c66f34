#!/usr/bin/env bash
# The running program, measured from outside under the X server in DISPLAY (bench.sh
# starts an Xvfb of its own): the real binary at its default presentation interval for
# SECONDS (10), watched by program_watch. Prints the figures and whether each target holds.
# Usage: run_program.sh WIRELETTER PROGRAM_WATCH [SECONDS]
set -euo pipefail

wireletter=$1
watch=$2
seconds=${3:-10}
[[ -n "${DISPLAY:-}" ]] || { echo "run_program.sh: needs DISPLAY (an X server)" >&2; exit 1; }
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

out=$("$watch" 'Our Direct3D Program' "$seconds" "$wireletter")
figure() { awk -v k="$1" '$1 == k { print $2 }' <<<"$out"; }
fps=$(figure fps)
cpu=$(figure cpu_percent)
hwm=$(figure vmhwm_kib)
first=$(figure first_frame_ms)
damage=$(figure first_damage_ms)
code=$(figure exit_code)

verdict() { if awk "BEGIN { exit !($1) }"; then echo holds; else echo "DOES NOT HOLD"; fi; }
echo "== The running program (wireletter under Xvfb, ${seconds} s at the default interval)"
printf 'frames per second       %8s   target 60 +- 1: %s  (%s frames in %s s)\n' \
    "$fps" "$(verdict "$fps >= 59 && $fps <= 61")" "$(figure frames)" "$(figure seconds)"
printf 'CPU, %% of one core      %8s   target <= 5: %s\n' "$cpu" "$(verdict "$cpu <= 5")"
printf 'peak RSS (VmHWM), MiB   %8.1f   target < 40: %s\n' "$(awk "BEGIN { print $hwm / 1024 }")" \
    "$(verdict "$hwm < 40 * 1024")"
printf 'first frame, ms         %8s   target <= 150: %s  (first damage at %s ms)\n' \
    "$first" "$(verdict "$first >= 0 && $first <= 150")" "$damage"
printf 'exit code on close      %8s\n' "$code"
