#!/usr/bin/env bash
# The first present after a window event shows the whole, right picture: after a restore
# from minimised (under openbox), after another window over it goes away, and after a
# resize to a larger size. x11probe makes each event happen and reads the window on the
# same X connection right after the first present that follows, before the next. That
# picture must be the capture's frame for the same client size: its grid the same and as
# far across, the letter's colours there, and no other colour (the covering window's, a
# frame's), so no part of it is left from before the event.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$@"

readonly BASE_W=640 BASE_H=480 LARGER_W=960 LARGER_H=720
# Trials per case. Every one counts, the fastest too: x11probe takes the first present
# the server took after the event (by the serials of its events), however soon after it
# came, and the program learns of a loss right before it sends.
readonly TRIALS=16
# Trial k makes the event k - 1 ms after a present has ended and been quiet 4 ms: the later
# ones land just before the next present, a refresh (17 ms) after the last, as the program
# decides what to send. (A restore happens when the window manager does it.)
readonly DELAY_STEP_MS=1

start_xvfb
[[ $MODE == openbox ]] && start_wm
start_program
find_window

# The client area at W x H, and the program's pictures at that size.
resize_to() {
    timeout 10 xdotool windowsize --sync "$WINDOW" "$1" "$2" ||
        fail "xdotool could not resize the window to $1x$2"
    wait_until 5 client_is "$1" "$2" || fail "client ${CLIENT_W}x$CLIENT_H, not $1x$2"
    sleep 0.3
}

resize_to "$BASE_W" "$BASE_H"
capture_view base "${BASE_W}x$BASE_H"
BASE_PICTURE=$CAPTURED
capture_view larger "${LARGER_W}x$LARGER_H"
LARGER_PICTURE=$CAPTURED

# What is wrong with NAME.png as the W x H picture EXPECTED shows, into WRONG (empty
# when nothing is).
judge() {
    local name=$1 expected=$2 width=$3 height=$4 rc=0 grid
    WRONG=
    read_stats "${expected%.png}"
    grid=("${GREEN[@]}")
    read_stats "$name"
    grid_matches "$name" "$expected" 2>"$name-grid.err" || rc=$?
    if ((PIC_W != width || PIC_H != height)); then
        WRONG="${PIC_W}x$PIC_H, not ${width}x$height"
    elif ((rc != 0)); then
        WRONG="not the capture's grid (status $rc): $(tr '\n' ' ' <"$name-grid.txt")"
    elif ((PIC_OTHER != 0)); then
        WRONG="$PIC_OTHER pixels of other colours than the demo's"
    elif ((GREEN[1] > grid[1] + 2 || GREEN[2] > grid[2] + 2 || GREEN[3] < grid[3] - 2 ||
        GREEN[4] < grid[4] - 2)); then
        WRONG="the grid spans ${GREEN[*]:1}, the capture's ${grid[*]:1}"
    elif ((YELLOW[0] < width * height / 2000 || RED[0] == 0)); then
        WRONG="too little of the letter: yellow ${YELLOW[0]}, red ${RED[0]}"
    fi
}

# Gets the window ready for the next trial of CASE.
prepare() {
    case $1 in
    restore)
        timeout 10 xdotool windowminimize --sync "$WINDOW" || fail "could not minimise the window"
        sleep 0.3
        ;;
    uncover) sleep 0.2 ;;
    resize) resize_to "$BASE_W" "$BASE_H" ;;
    esac
}

# TRIALS trials of CASE; reports how many first pictures were wrong. BAD_CASES gathers the
# cases with any.
BAD_CASES=()
run_case() {
    local case=$1 event=("$1") expected=$BASE_PICTURE width=$BASE_W height=$BASE_H
    local attempt bad=0 name out first_wrong='' delay=()
    if [[ $case == resize ]]; then
        event=(resize "$LARGER_W" "$LARGER_H")
        expected=$LARGER_PICTURE width=$LARGER_W height=$LARGER_H
    fi
    for ((attempt = 1; attempt <= TRIALS; attempt++)); do
        prepare "$case"
        name=$case-$attempt
        [[ $case == restore ]] || delay=("+$((DELAY_STEP_MS * (attempt - 1)))")
        out=$("$X11PROBE" first-picture "$WINDOW" "$name.png" "${event[@]}" "${delay[@]}" \
            2>"$name.err") ||
            fail "$case: x11probe could not read the first picture: $(cat "$name.err")"
        echo "$out" >"$name.txt"
        judge "$name" "$expected" "$width" "$height"
        if [[ -n $WRONG ]]; then
            ((++bad))
            first_wrong=${first_wrong:-"$name.png: $WRONG"}
        fi
        note "$case $attempt${delay:+ (${delay[*]} ms)}: $(tr '\n' ' ' <<<"$out")${WRONG:-right}"
    done
    note "$case: $bad of $TRIALS first pictures wrong${first_wrong:+ (first: $first_wrong)}"
    ((bad == 0)) || BAD_CASES+=("$case: $bad of $TRIALS")
}

cases=(uncover resize)
[[ $MODE == openbox ]] && cases=(restore "${cases[@]}")
for case in "${cases[@]}"; do
    run_case "$case"
done
((${#BAD_CASES[@]} == 0)) || fail "first pictures after a window event wrong: ${BAD_CASES[*]}"
