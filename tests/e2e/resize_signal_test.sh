#!/usr/bin/env bash
# A maximise by the window itself (ShowWindow SW_SHOWMAXIMIZED) waits, with a bound, for
# the window manager to give the window its new size. Under a window manager that never
# resizes it (x11probe no-extents-wm) that wait runs its whole bound, unless SIGTERM or
# SIGINT comes: the signal, sent the moment the window asks to be maximised, closes the
# window and ends the program at once. The program here is wm_size_log (X maximises it).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/no_extents_wm.sh"
e2e_setup "$@"

# The window closes about 5 ms after the signal here, 30 to 50 under ASan. The wait for
# the new size is 300 ms, and it starts before the signal: a wait deaf to it closes the
# window some 250 ms after the signal at the soonest. Half way between.
readonly CLOSED_WITHIN_MS=150
# The end of the process comes after, with a teardown that is not the wait's (under ASan
# its leak check alone takes a few hundred milliseconds on a busy machine).
readonly ENDED_WITHIN_MS=3000

start_xvfb

for signal in TERM:15 INT:2; do
    name=SIG${signal%:*}
    start_manager 60000 "${signal#*:}" state
    start_program
    wm_value mapped 10 >/dev/null || fail "$name: the window was never mapped: $(cat program.err)"
    # Shown (its first WM_SIZE printed): the show's own wait for the frame is over.
    wait_until 5 grep -q '^size ' program.out || fail "$name: the window was never shown"
    window=$(wm_value mapped 1)
    timeout 10 xdotool windowfocus --sync "$window" || fail "$name: cannot focus the window"
    xdotool key x
    wait_until 5 wm_said "state asked" || fail "$name: the window never asked to be maximised"
    expect_signal_ends "$name" "while a maximise waits for the new size" \
        "$CLOSED_WITHIN_MS" "$ENDED_WITHIN_MS"
    stop_and_forget "$MANAGER"
done
