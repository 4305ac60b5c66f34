#!/usr/bin/env bash
# Two builds of the program watched at the same moment, each under an Xvfb of its own, so
# that both meet the same load on a shared machine: ROUNDS (8) rounds of SECONDS (10), the
# builds changing servers every other round. Prints each round's CPU of both (% of one
# core), then the means and their difference. CASE is bare (no window manager), openbox, or
# 1600x1200 (no window manager, the window resized to 1600 x 1200).
# Usage: side_by_side.sh PROGRAM_WATCH BUILD_A BUILD_B [CASE [ROUNDS [SECONDS]]]
set -euo pipefail

watch=$1
builds=("$2" "$3")
case=${4:-bare}
rounds=${5:-8}
seconds=${6:-10}
resize=()
case $case in
bare | openbox) ;;
1600x1200) resize=(--resize 1600x1200) ;;
*)
    echo "side_by_side.sh: CASE is bare, openbox or 1600x1200, not $case" >&2
    exit 2
    ;;
esac
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

source "$(dirname "$0")/../xvfb.sh"
results=$(mktemp -d)
trap 'stop_all; rm -rf "$results"' EXIT

cpu() { awk '$1 == "cpu_percent" { print $2 }' "$results/$1"; }
for ((round = 0; round < rounds; round++)); do
    servers=()
    displays=()
    for side in 0 1; do
        start_xvfb
        servers+=("$XSERVER_PID")
        displays+=("$DISPLAY")
        [[ $case != openbox ]] || start_openbox
    done
    watching=()
    for side in 0 1; do
        build=${builds[(side + round) % 2]}
        DISPLAY=${displays[side]} "$watch" --xserver "${servers[side]}" "${resize[@]}" \
            'Our Direct3D Program' "$seconds" "$build" >"$results/$(((side + round) % 2))" &
        watching+=($!)
    done
    wait "${watching[@]}"
    echo "round $((round + 1)): A $(cpu 0)  B $(cpu 1)" | tee -a "$results/rounds"
    stop_all
done
awk '{ a += $4; b += $6; n++ }
     END { printf "means of %d rounds: A %.3f %%  B %.3f %%  B - A %+.3f %%\n", n, a / n, b / n, (b - a) / n }' \
    "$results/rounds"
