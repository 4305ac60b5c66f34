#!/usr/bin/env bash
# A maximise by the window itself (ShowWindow SW_SHOWMAXIMIZED) waits, with a bound, for
# the window manager to give the window its new size. Under a window manager that never
# resizes it (x11probe no-extents-wm) that wait runs its whole bound, unless SIGTERM or
# SIGINT comes: the signal, sent the moment the window asks to be maximised, closes the
# window and ends the program at once. The program here is wm_size_log (X maximises it).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$@"

# The window closes about 5 ms after the signal here, 30 to 50 under ASan. The wait for
# the new size is 300 ms, and it starts before the signal: a wait deaf to it closes the
# window some 250 ms after the signal at the soonest. Half way between.
readonly CLOSED_WITHIN_MS=150
# The end of the process comes after, with a teardown that is not the wait's (under ASan
# its leak check alone takes a few hundred milliseconds on a busy machine).
readonly ENDED_WITHIN_MS=3000

start_xvfb

wm_said() {
    grep -q "^$1" wm.txt
}
# The value of the window manager's line NAME, once it has printed it (within SECONDS).
wm_value() {
    wait_until "$2" wm_said "$1 " || return 1
    awk -v name="$1" '$1 == name { print $2; exit }' wm.txt
}

for signal in TERM:15 INT:2; do
    name=SIG${signal%:*}
    "$X11PROBE" no-extents-wm 60000 "${signal#*:}" state >wm.txt 2>wm.err &
    MANAGER=$!
    E2E_PIDS+=("$MANAGER")
    wait_until 5 wm_said ready || fail "x11probe could not stand as a window manager: $(cat wm.err)"
    start_program
    wm_value mapped 10 >/dev/null || fail "$name: the window was never mapped: $(cat program.err)"
    # Shown (its first WM_SIZE printed): the show's own wait for the frame is over.
    wait_until 5 grep -q '^size ' program.out || fail "$name: the window was never shown"
    window=$(wm_value mapped 1)
    timeout 10 xdotool windowfocus --sync "$window" || fail "$name: cannot focus the window"
    xdotool key x
    wait_until 5 wm_said "state asked" || fail "$name: the window never asked to be maximised"
    pid=$(wm_value signalled 5) || fail "$name: the program was not signalled: $(cat wm.txt)"
    ((pid == PROGRAM_PID)) || fail "$name went to process $pid, not $PROGRAM_PID"
    closed=$(wm_value closed 5) || fail "$name: the window is still there 5 s later"
    ended=$(wm_value ended 5) || fail "$name: the program still runs 5 s later"
    expect_exit 0 1
    ((closed <= CLOSED_WITHIN_MS)) ||
        fail "$name while a maximise waits for the new size: the window closed $closed ms" \
            "later, not within $CLOSED_WITHIN_MS ms"
    ((ended <= ENDED_WITHIN_MS)) ||
        fail "$name while a maximise waits for the new size: the program ended $ended ms" \
            "later, not within $ENDED_WITHIN_MS ms"
    note "$name while a maximise waits for the new size: closed after $closed ms, ended" \
        "after $ended ms, exit code 0"
    stop_and_forget "$MANAGER"
done
