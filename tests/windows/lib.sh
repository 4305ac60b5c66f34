# shellcheck shell=bash
# Shell functions of the Windows end-to-end tests: those of the end-to-end tests
# (tests/e2e/lib.sh: an X server of their own, the window, screenshots, captures, bounded
# waits) with the program started on the Windows runtime (wine.sh) and its pictures read
# by runtime_picture, by hue and within one pixel, since the runtime filters its stretch
# and draws lines by its own rule. A test script sources this file and calls
# windows_setup with its arguments: EXE CAPTURE X11PROBE RUNTIME_PICTURE PREFIX.
# shellcheck disable=SC2034 # the variables set here are read by the test scripts

source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wine.sh"

windows_setup() {
    [[ $# -eq 5 ]] || fail "usage: $0 EXE CAPTURE X11PROBE RUNTIME_PICTURE PREFIX"
    e2e_setup bare "$1" "$2" "$3"
    RUNTIME_PICTURE=$4
    # Pixels are counted by hue: the runtime stretches its picture with linear filtering.
    STATS_TOOL=$RUNTIME_PICTURE
    [[ -f $WIRELETTER ]] || fail "no $WIRELETTER: the cross build makes it"
    [[ -d $5 ]] || fail "no prefix $5: the windows_prefix test makes it"
    wine_environment "$5"
    wine_stop # nothing of another test may keep the prefix's desktop on its display
    trap windows_cleanup EXIT
}

windows_cleanup() {
    e2e_cleanup
    wine_stop
}

# Starts the program on the runtime in the background; PROGRAM_PID is its pid.
start_program() {
    "$WINE64" "$WIRELETTER" >program.out 2>program.err &
    PROGRAM_PID=$!
    E2E_PIDS+=("$PROGRAM_PID")
}

# The capture's back buffer for a view: as capture_view, but BACK_BUFFER is the frame
# before its presentation. The runtime and the stand-in both present with linear
# filtering, each rounding its weights its own way; grids are compared with the back
# buffer stretched by the tests' own filter (grid --stretch).
capture_back_buffer() {
    capture_view "$@"
    BACK_BUFFER=${CAPTURED%-presented.png}.png
}

# As the end-to-end tests' grid_matches, the grids compared within one pixel, the
# expected picture stretched with linear filtering.
grid_matches() {
    local stretch=()
    [[ $1 == --stretch ]] && stretch=(--stretch) && shift
    "$RUNTIME_PICTURE" grid "${stretch[@]}" "$1.png" "$2" "$1-diff.png" >"$1-grid.txt"
}

# WINDOWS: the ids of the visible windows titled as the program, once there are COUNT.
find_windows() {
    local count=$1 tries=200
    while ((tries-- > 0)); do
        WINDOWS=$(xdotool search --onlyvisible --name "^$E2E_TITLE\$" 2>/dev/null || true)
        [[ -n $WINDOWS && $(wc -l <<<"$WINDOWS") -eq $count ]] && return 0
        sleep 0.1
    done
    fail "not $count visible windows titled '$E2E_TITLE' within 20 s: ${WINDOWS:-none};" \
        "stderr: $(cat program.err)"
}
