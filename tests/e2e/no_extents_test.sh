#!/usr/bin/env bash
# Under a window manager that announces itself but never sets _NET_FRAME_EXTENTS (x11probe
# no-extents-wm): the first show waits for the frame with a deadline, so the window shows
# its picture soon after the map, at its whole 800 x 600 as nothing frames it; and SIGTERM
# or SIGINT during that wait closes the window and ends the program at once, not when the
# wait runs out.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/no_extents_wm.sh"
e2e_setup "$@"

# The show waits at most a second at the start (the README's figure) and a first frame
# takes tens of milliseconds; the rest is room for a loaded 2-core machine under ASan.
# A wait with no deadline never shows the picture.
readonly SHOWN_WITHIN_MS=1500
# A signal closes the window within tens of milliseconds (about 10 here, 30 to 50 under
# ASan). The show's own wait for the frame is 300 ms, and it starts after the signal
# (sent once the window is mapped, before the program hears of it), so a wait that does
# not look at the signal closes the window no sooner than that: the bound is half way.
# The end of the process comes after, with a teardown that is not the wait's: well under
# a second (15 ms here), but under ASan its leak check alone takes a few hundred
# milliseconds, up to 1.7 s seen on two busy cores.
readonly CLOSED_WITHIN_MS=150 ENDED_WITHIN_MS=3000

start_xvfb

# The show: the picture within its bound after the map, the client the whole window.
start_manager 60000
start_program
wm_value mapped 10 >/dev/null || fail "the window was never mapped: $(cat program.err)"
if ! shown=$(wm_value pictured $((SHOWN_WITHIN_MS / 1000 + 1))) || ((shown > SHOWN_WITHIN_MS)); then
    describe_program no-picture.txt
    fail "no picture within $SHOWN_WITHIN_MS ms of the map (pictured: ${shown:-never};" \
        "see no-picture.txt)"
fi
note "the first picture $shown ms after the map"
find_window
read_geometry
((CLIENT_W == 800 && CLIENT_H == 600 && FRAME_T == 0)) ||
    fail "client ${CLIENT_W}x$CLIENT_H with extents $FRAME_L $FRAME_R $FRAME_T $FRAME_B," \
        "not 800x600 unframed"
capture_view start
expect_grid first "$CAPTURED"
kill -TERM "$PROGRAM_PID"
expect_exit 0 1
wait_until 5 stopped "$MANAGER" || fail "the window manager did not end with the window"
note "shown at 800x600, closed by SIGTERM with exit code 0"

# A signal while the show waits for the frame.
for signal in TERM:15 INT:2; do
    name=SIG${signal%:*}
    start_manager 60000 "${signal#*:}"
    start_program
    expect_signal_ends "$name" "while the show waits for the frame" \
        "$CLOSED_WITHIN_MS" "$ENDED_WITHIN_MS"
    stop_and_forget "$MANAGER"
done
