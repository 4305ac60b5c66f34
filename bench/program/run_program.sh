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
# The cases are watched in turn, ROUNDS (3) times over, so that each case meets the
# machine's quiet and busy moments alike: a figure of one watch moves by a fifth of a
# percent from one minute to the next here. Prints per case the medians of the rounds:
# frames per second, the CPU of the program (with the lowest and highest round) and of the
# X server (% of one core), and the pixels and rectangles sent per frame; then whether each
# target holds (the camera still: the first three cases; the others are printed beside
# them). The program / floor ratio is the median of the rounds' ratios, each taken from
# watches a minute apart at most.
# Usage: run_program.sh WIRELETTER PROGRAM_WATCH [SECONDS [FLOOR [ROUNDS]]]
set -euo pipefail

wireletter=$1
watch=$2
seconds=${3:-10}
floor=${4:-}
rounds=${5:-3}
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
for tool in Xvfb openbox xdotool xprop; do
    command -v "$tool" >/dev/null || {
        echo "run_program.sh: $tool is missing (bash scripts/setup.sh --test installs it)" >&2
        exit 1
    }
done

source "$(dirname "$0")/../xvfb.sh"
trap stop_all EXIT

readonly hold_keys='while :; do
    xdotool keydown Left; sleep 0.5; xdotool keyup Left
    xdotool keydown Right; sleep 0.5; xdotool keyup Right
done'

# Runs one case: NAME, then program_watch's options; its figures go to results/NAME.ROUND.
# PROGRAM is the binary watched (the program itself unless the case sets it).
results=$(mktemp -d)
run_case() {
    local name=$1
    shift
    start_xvfb
    [[ $name == openbox ]] && start_openbox
    "$watch" --xserver "$XSERVER_PID" "$@" 'Our Direct3D Program' "$seconds" \
        "${program:-$wireletter}" >"$results/$name.$round"
    stop_all
}

cases=(bare openbox 1600x1200 key)
[[ -z $floor ]] || cases+=(floor)
for ((round = 1; round <= rounds; round++)); do
    run_case bare
    run_case openbox
    run_case 1600x1200 --resize 1600x1200
    run_case key --during "$hold_keys"
    [[ -z $floor ]] || program=$floor run_case floor
done

# The values of figure K of case NAME, one line per round.
values() { awk -v k="$2" '$1 == k { print $2 }' "$results/$1".*; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
figure() { values "$1" "$2" | median; }
range() { values "$1" "$2" | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "-" hi }'; }
highest() { values "$1" "$2" | sort -g | tail -n1; }
verdict() { if awk "BEGIN { exit !($1) }"; then echo holds; else echo "DOES NOT HOLD"; fi; }

echo "== The running program (wireletter, ${seconds} s per case at the default interval," \
    "medians of $rounds rounds)"
printf '%-30s %8s %14s %12s %16s %14s %12s\n' case fps 'program CPU %' '(rounds)' \
    'X server CPU %' 'pixels/frame' 'rects/frame'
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
    printf '%-30s %8s %14s %12s %16s %14s %12s\n' "$(label "$name")" "$(figure "$name" fps)" \
        "$(figure "$name" cpu_percent)" "$(range "$name" cpu_percent)" \
        "$(figure "$name" xserver_cpu_percent)" "$(figure "$name" pixels_per_frame)" \
        "$(figure "$name" rectangles_per_frame)"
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
    ratio=$(paste <(values bare cpu_percent) <(values floor cpu_percent) |
        awk '$2 > 0 { printf "%.3f\n", $1 / $2 }' | median)
    [[ -n $ratio ]] && ratio=$(printf '%.2f' "$ratio")
    printf 'RATIO program / floor, bare   %8s\n' "${ratio:-n/a}"
fi
# Memory, start and exit: the worst of the rounds.
hwm=$(highest bare vmhwm_kib)
first=$(highest bare first_frame_ms)
printf 'peak RSS (VmHWM), MiB      %8.1f   target < 40: %s\n' "$(awk "BEGIN { print $hwm / 1024 }")" \
    "$(verdict "$hwm < 40 * 1024")"
printf 'first frame, ms            %8s   target <= 150: %s  (first damage at %s ms)\n' \
    "$first" "$(verdict "$first >= 0 && $first <= 150")" "$(highest bare first_damage_ms)"
printf 'exit code on close         %8s\n' \
    "$(values bare exit_code | awk '$1 != 0 { code = $1 } END { print code + 0 }')"
rm -rf "$results"
