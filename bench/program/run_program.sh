#!/usr/bin/env bash
# The running program, measured from outside: the real binary at its default presentation
# interval, watched by program_watch for SECONDS (10) in each of four cases, each under an
# Xvfb of its own (1920 x 1440, on a free display):
#   bare      no window manager, the client area 800 x 600
#   openbox   under openbox, whose frame leaves a smaller client: Present stretches
#   1600x1200 no window manager, the window resized to 1600 x 1200
#   key held  as bare, with Left and Right held in turn, half a second each: the camera moves
#   floor     as bare, the floor program (FLOOR, when given): the program's window, device
#             and loop with a frame that draws no line but sends as many pixels; what
#             every frame pays before its lines
# Prints per case the frames per second, the CPU of the program and of the X server (% of
# one core) and the pixels and rectangles sent per frame, then whether each target holds
# (the camera still: the first three cases; the others are printed beside them).
# Usage: run_program.sh WIRELETTER PROGRAM_WATCH [SECONDS [FLOOR]]
set -euo pipefail

wireletter=$1
watch=$2
seconds=${3:-10}
floor=${4:-}
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
for tool in Xvfb openbox xdotool xprop; do
    command -v "$tool" >/dev/null || {
        echo "run_program.sh: $tool is missing (bash scripts/setup.sh --test installs it)" >&2
        exit 1
    }
done

source "$(dirname "$0")/../xvfb.sh"
trap stop_all EXIT

start_openbox() {
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    for ((i = 0; i < 100; i++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "run_program.sh: openbox did not start managing the screen" >&2
    exit 1
}

readonly hold_keys='while :; do
    xdotool keydown Left; sleep 0.5; xdotool keyup Left
    xdotool keydown Right; sleep 0.5; xdotool keyup Right
done'

# Runs one case: NAME, then program_watch's options; its figures go to results/NAME.
# PROGRAM is the binary watched (the program itself unless the case sets it).
results=$(mktemp -d)
run_case() {
    local name=$1
    shift
    start_xvfb
    [[ $name == openbox ]] && start_openbox
    "$watch" --xserver "$XSERVER_PID" "$@" 'Our Direct3D Program' "$seconds" \
        "${program:-$wireletter}" >"$results/$name"
    stop_all
}

cases=(bare openbox 1600x1200 key)
run_case bare
run_case openbox
run_case 1600x1200 --resize 1600x1200
run_case key --during "$hold_keys"
if [[ -n $floor ]]; then
    program=$floor run_case floor
    cases+=(floor)
fi

figure() { awk -v k="$2" '$1 == k { print $2 }' "$results/$1"; }
verdict() { if awk "BEGIN { exit !($1) }"; then echo holds; else echo "DOES NOT HOLD"; fi; }

echo "== The running program (wireletter, ${seconds} s per case at the default interval)"
printf '%-30s %8s %14s %16s %14s %12s\n' case fps 'program CPU %' 'X server CPU %' \
    'pixels/frame' 'rects/frame'
label() {
    case $1 in
    bare) echo "bare Xvfb, client 800x600" ;;
    openbox) echo "openbox, stretched smaller" ;;
    1600x1200) echo "resized to 1600x1200" ;;
    key) echo "a key held (camera moving)" ;;
    floor) echo "the floor: no line drawn" ;;
    esac
}
for name in "${cases[@]}"; do
    printf '%-30s %8s %14s %16s %14s %12s\n' "$(label $name)" "$(figure $name fps)" \
        "$(figure $name cpu_percent)" "$(figure $name xserver_cpu_percent)" \
        "$(figure $name pixels_per_frame)" "$(figure $name rectangles_per_frame)"
done

echo
echo "Targets, the camera still (bare, openbox, 1600x1200):"
for name in bare openbox 1600x1200; do
    fps=$(figure $name fps)
    cpu=$(figure $name cpu_percent)
    xcpu=$(figure $name xserver_cpu_percent)
    printf 'frames per second, %-10s %8s   target 60 +- 1: %s\n' "$name" "$fps" \
        "$(verdict "$fps >= 59 && $fps <= 61")"
    printf 'CPU of the program, %-9s %8s   target <= 1.5: %s\n' "$name" "$cpu" \
        "$(verdict "$cpu <= 1.5")"
    printf 'CPU of the X server, %-8s %8s   target <= 1.5: %s\n' "$name" "$xcpu" \
        "$(verdict "$xcpu >= 0 && $xcpu <= 1.5")"
done
printf 'CPU of the X server, key held %8s   (no target: the whole picture moves)\n' \
    "$(figure key xserver_cpu_percent)"
if [[ -n $floor ]]; then
    printf 'CPU of the floor, bare        %8s   (no target: the lines of a frame have 1.5 minus this)\n' \
        "$(figure floor cpu_percent)"
    printf 'RATIO program / floor, bare   %8s\n' "$(awk -v p="$(figure bare cpu_percent)" \
        -v f="$(figure floor cpu_percent)" 'BEGIN { if (f > 0) printf "%.2f", p / f; else print "n/a" }')"
fi
hwm=$(figure bare vmhwm_kib)
first=$(figure bare first_frame_ms)
printf 'peak RSS (VmHWM), MiB      %8.1f   target < 40: %s\n' "$(awk "BEGIN { print $hwm / 1024 }")" \
    "$(verdict "$hwm < 40 * 1024")"
printf 'first frame, ms            %8s   target <= 150: %s  (first damage at %s ms)\n' \
    "$first" "$(verdict "$first >= 0 && $first <= 150")" "$(figure bare first_damage_ms)"
printf 'exit code on close         %8s\n' "$(figure bare exit_code)"
rm -rf "$results"
