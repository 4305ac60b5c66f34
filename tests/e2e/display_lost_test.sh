#!/usr/bin/env bash
# Losing the display is never a success. The Wayland compositor killed under the program:
# it says so on one line and exits 1, as when the X server goes away (exit_test.sh). The
# X server stopped (SIGSTOP: it answers nothing, the program waits on it), then SIGTERM
# to the program: the close cannot run, and within a second the program ends all the same,
# with 128 + 15 and a line saying why.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$@"

# The program's own deadline after a signal is 800 ms; the rest is room for a busy machine.
readonly ENDED_WITHIN_MS=1000

start_xvfb

# Weston killed.
start_weston
wayland=(-u DISPLAY "WAYLAND_DISPLAY=$WAYLAND_SOCKET")
if [[ -n ${ASAN_OPTIONS:-} ]]; then
    wayland+=("ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0") # as in wayland_test.sh
fi
start_program "${wayland[@]}"
wait_until 10 read_view ||
    fail "weston shows no window titled '$E2E_TITLE' within 10 s; stderr: $(cat program.err)"
kill -KILL "$WESTON_PID"
expect_exit 1 5
expect_one_line "compositor gone" program.err \
    '^Our Direct3D Program: the connection to the Wayland display was lost$'
note "the compositor killed: exit code 1, stderr: $(cat program.err)"

# The X server stopped, then SIGTERM.
start_program
find_window
sleep_ms 200 # the loop running, its presents waiting on the server once it stops
kill -STOP "$XVFB_PID"
kill -TERM "$PROGRAM_PID"
await_exit 5
kill -CONT "$XVFB_PID"
((EXIT_RC == 143)) || fail "with the X server stopped, SIGTERM ended the program with $EXIT_RC," \
    "not 143; stderr: $(cat program.err)"
((EXIT_MS <= ENDED_WITHIN_MS)) ||
    fail "with the X server stopped, SIGTERM ended the program $EXIT_MS ms later, not within" \
        "$ENDED_WITHIN_MS ms"
expect_one_line "X server stopped" program.err \
    '^Our Direct3D Program: the window did not close within 800 ms of SIGTERM; ending with exit code 143$'
note "the X server stopped: SIGTERM ended the program after $EXIT_MS ms with exit code 143," \
    "stderr: $(cat program.err)"
