#!/usr/bin/env bash
# The Linux program and the .exe side by side under the same bare Xvfb, each window's
# client set to 1000 x 500, 792 x 573 (the .exe's first client, less the runtime's own
# frame) and 1600 x 1200 in turn: both stretch their 800 x 600 back buffer into it with
# linear filtering, so the grids must agree. They are compared as the other Windows tests
# compare the runtime's picture with the capture's, by hue and within one pixel, and
# match when at most 1% of either's grid pixels lie farther from the other's, the pixels
# the letter hides set aside: the runtime draws its lines by its own rule (a line may lie
# a pixel off ours where it passes between two pixel centres), and rounds its filter's
# weights its own way, which moves a faint filtered pixel across the brightness at which
# it counts. The letter turns in each program at its own pace, so only the grid is
# compared. Each size is reached by a resize, so that both programs have taken its aspect.
#   stretch_compare_test.sh EXE CAPTURE X11PROBE RUNTIME_PICTURE PREFIX WIRELETTER
set -euo pipefail
# A screen larger than the largest client: the runtime keeps its own frame around the
# .exe's client, which lies at 4, 23, and a window's pixels are read only when it lies on
# the screen whole.
# shellcheck disable=SC2034 # read by lib.sh
E2E_SCREEN=1800x1300x24
source "$(dirname "$0")/lib.sh"
[[ $# -eq 6 ]] || fail "usage: $0 EXE CAPTURE X11PROBE RUNTIME_PICTURE PREFIX WIRELETTER"
LINUX_PROGRAM=$6
[[ -x $LINUX_PROGRAM ]] || fail "no Linux program $LINUX_PROGRAM"
windows_setup "${@:1:5}"

start_xvfb
start_program
find_window
EXE_WINDOW=$WINDOW
note "the .exe's window $EXE_WINDOW"

env --default-signal=INT "$LINUX_PROGRAM" >linux.out 2>linux.err &
LINUX_PID=$!
E2E_PIDS+=("$LINUX_PID")
linux_window() {
    LINUX_WINDOW=$(xdotool search --all --onlyvisible --pid "$LINUX_PID" --name "^$E2E_TITLE\$" \
        2>/dev/null | head -n 1) || true
    [[ -n $LINUX_WINDOW ]]
}
wait_until 20 linux_window || fail "no window of the Linux program; stderr: $(cat linux.err)"
note "the Linux program's window $LINUX_WINDOW"

# WINDOW's client becomes W x H. The runtime takes a resize from outside only for the
# window that has the focus, and may put the size back while it takes the focus in: so
# the size is asked for again until it holds for half a second.
resize_client() {
    local tries=5
    WINDOW=$1
    while ((tries-- > 0)); do
        focus_window
        sleep 0.3
        timeout 10 xdotool windowsize --sync "$WINDOW" "$2" "$3" ||
            fail "xdotool could not resize window $WINDOW to $2x$3"
        sleep 0.5
        client_is "$2" "$3" && return 0
    done
    fail "window $WINDOW: client ${CLIENT_W}x$CLIENT_H, not $2x$3"
}

# WINDOW's picture as FILE, raised above the other first (both lie at the screen's corner,
# and a window's hidden part has no pixels to read) and given the time to draw itself
# again whole, as each program does after an expose.
shot_raised() {
    timeout 10 xdotool windowraise "$1" && sleep 0.3 && "$X11PROBE" shot "$1" "$2"
}

# Both windows' pictures, NAME-exe.png and NAME-linux.png, taken until their grids match,
# for up to 20 s (each program may still be drawing at the new size).
expect_same_grid() {
    local name=$1 tries=25
    while ((tries-- > 0)); do
        if shot_raised "$EXE_WINDOW" "$name-exe.png" 2>"$name-shot.txt" &&
            shot_raised "$LINUX_WINDOW" "$name-linux.png" 2>>"$name-shot.txt" &&
            "$RUNTIME_PICTURE" grid "$name-exe.png" "$name-linux.png" "$name-diff.png" \
                >"$name-grid.txt" 2>>"$name-shot.txt"; then
            return 0
        fi
        sleep 0.2
    done
    fail "at $name the grids differ: $(cat "$name-shot.txt") $(tr '\n' ' ' <"$name-grid.txt")" \
        "(see $name-diff.png)"
}

for size in 1000x500 792x573 1600x1200; do
    width=${size%x*} height=${size#*x}
    resize_client "$EXE_WINDOW" "$width" "$height"
    resize_client "$LINUX_WINDOW" "$width" "$height"
    expect_same_grid "$size"
    check_fills "$size-linux" "$width" "$height"
    check_fills "$size-exe" "$width" "$height"
    note "at $size the grids agree: $(tr '\n' ' ' <"$size-grid.txt")"
done
