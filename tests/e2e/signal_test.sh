#!/usr/bin/env bash
# SIGINT and SIGTERM at every stage of the program's life end it within 1 s with exit
# code 0: before its window exists, while the window is being shown (held there by a
# window manager that maps nothing), in the loop, right after a close request, and while
# it shuts down (its window already gone). A show that the window manager holds back does not hang the program:
# its window appears once something maps it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$@"

start_xvfb

# Sends signal NAME to the program, which must be running, and expects exit code 0
# within 1 s.
expect_signal_exit() {
    local name=$1 stage=$2
    running "$PROGRAM_PID" || fail "SIG$name $stage: the program already ended"
    kill "-$name" "$PROGRAM_PID" || fail "SIG$name $stage: no process to signal"
    expect_signalled_exit "$name" "$stage"
}

expect_signalled_exit() {
    local name=$1 stage=$2
    await_exit 1
    ((EXIT_RC == 0)) || fail "SIG$name $stage: exit code $EXIT_RC; stderr: $(cat program.err)"
    note "SIG$name $stage: exit code 0 after $EXIT_MS ms"
}

# A map-holding window manager in the background for MS; HOLDER is its pid.
hold_maps() {
    "$X11PROBE" hold-maps "$1" >hold.txt 2>hold.err &
    HOLDER=$!
    E2E_PIDS+=("$HOLDER")
    wait_until 5 grep -q '^ready' hold.txt || fail "x11probe could not hold maps: $(cat hold.err)"
}

window_exists() {
    WINDOW=$(xdotool search --name "^$E2E_TITLE\$" 2>/dev/null | head -n 1) || true
    [[ -n $WINDOW ]]
}

# Before the window: as soon as the handler is in place, before the display is opened.
for signal in TERM:15 INT:2; do
    start_program
    tries=5000
    until catches_signal "${signal#*:}"; do
        ((--tries > 0)) || fail "the program never caught SIG${signal%:*}"
    done
    expect_signal_exit "${signal%:*}" "before the window exists"
done

# While being shown: the window exists, its map is held back, and the show waits.
for signal in TERM INT; do
    hold_maps 10000
    start_program
    wait_until 5 window_exists || fail "no window was created: $(cat program.err)"
    expect_signal_exit "$signal" "while the window is being shown"
    stop_and_forget "$HOLDER"
done

# A held show goes on: the program runs, and once nothing holds maps any more the layer's
# next request maps the window.
hold_maps 2500
start_program
wait_until 5 window_exists || fail "no window was created: $(cat program.err)"
sleep 1.5
running "$PROGRAM_PID" || fail "the program ended while its map was held: $(cat program.err)"
window_visible && fail "the window is visible although nothing mapped it"
wait_until 5 stopped "$HOLDER" || fail "x11probe did not stop holding maps"
start=$EPOCHREALTIME
wait_until 5 window_visible || fail "the window did not appear once maps were no longer held"
note "a held show: the window appeared $(ms_since "$start") ms after the hold ended"
expect_signal_exit TERM "in the loop"

# In the loop, right after a close request: x11probe signals the program the moment the
# request is delivered, if it still runs, which it does unless it read and carried out the
# close within those microseconds. Either way the outcome is the same: the program ends
# once, with exit code 0 within 1 s and nothing on stderr (where a sanitized build's leak
# check would list the leaks it was told to pass over).
for ((round = 1; round <= 3; round++)); do
    start_program "LSAN_OPTIONS=${LSAN_OPTIONS:-}:print_suppressions=0"
    find_window
    sent=$("$X11PROBE" close-then-signal "$WINDOW" "$PROGRAM_PID" 2 0) ||
        fail "could not close the window and signal the program"
    stage="right after a close request (round $round, $sent)"
    expect_signalled_exit INT "$stage"
    [[ ! -s program.err ]] || fail "SIGINT $stage: stderr: $(cat program.err)"
done

# While shutting down: the window gone after a close request, the process still running.
# x11probe sends the signal the moment the window is destroyed; the program's end may
# still come first, so rounds go on until the signal came in time in a few of them.
for signal in TERM:15 INT:2; do
    in_time=0
    for ((round = 1; round <= 20 && in_time < 3; round++)); do
        start_program
        find_window
        sent=$("$X11PROBE" close-then-signal "$WINDOW" "$PROGRAM_PID" "${signal#*:}" 5000) ||
            fail "could not close the window and signal the program"
        if [[ $sent == 'signalled yes' ]]; then
            ((++in_time))
            expect_signalled_exit "${signal%:*}" "while shutting down (round $round)"
        else
            expect_exit 0 1
        fi
    done
    ((in_time == 3)) || fail "SIG${signal%:*} reached the program after its window was gone" \
        "in only $in_time of 20 rounds"
done
