#!/usr/bin/env bash
# The program started beside a window manager that is itself starting: a fresh X server
# each time, openbox, and the program 0 to 100 ms after it. A window manager that is
# still starting may drop the program's first map request; the window must still be
# visible within 5 s and close with exit code 0. SIGTERM sent 0 to 100 ms after such a
# start must end the program within 1 s. Prints the figures at the end.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$@"
[[ $MODE == openbox ]] || fail "the start race needs openbox"

offsets=(0 10 20 30 40 50 60 70 80 90 100)
rounds=${E2E_RACE_ROUNDS:-2}
shown_ms=()
exit_ms=()
early_kills=0
early_delays=()

start_pair() {
    start_xvfb >/dev/null
    launch_wm
    sleep_ms "$1"
    start_program
}

stop_pair() {
    stop_and_forget "$WM_PID"
    stop_and_forget "$XVFB_PID"
}

show_once() {
    local offset=$1 start tries=250
    start_pair "$offset"
    start=$EPOCHREALTIME
    until window_visible; do
        if ((--tries == 0)); then
            describe_program "race-$offset.txt"
            fail "openbox $offset ms ahead: no visible window within 5 s (see race-$offset.txt);" \
                "stderr: $(cat program.err)"
        fi
        sleep 0.02
    done
    shown_ms+=("$(ms_since "$start")")
    "$X11PROBE" close "$WINDOW" || fail "openbox $offset ms ahead: could not send WM_DELETE_WINDOW"
    await_exit 5
    ((EXIT_RC == 0)) || fail "openbox $offset ms ahead: closed with exit code $EXIT_RC, not 0;" \
        "stderr: $(cat program.err)"
    stop_pair
}

# SIGTERM `delay` ms after the start. One that reaches the process before its handler is
# in place (the first milliseconds of loading, some 10-30 ms here) ends it as the system
# does, 128 + 15. From HANDLER_MS on, the signal waits for the handler, which must come
# within 5 s: so a program that never takes the signal over fails, and one that loads
# slowly on a busy machine does not.
readonly HANDLER_MS=50
signal_once() {
    local offset=$1 delay=$2 caught=0
    start_pair "$offset"
    sleep_ms "$delay"
    catches_signal 15 && caught=1
    if ((caught == 0 && delay >= HANDLER_MS)); then
        if ! wait_until 5 catches_signal 15; then
            describe_program "handler-$offset-$delay.txt"
            fail "SIGTERM $delay ms after a start $offset ms behind openbox: the program has" \
                "taken no handler in 5 s (see handler-$offset-$delay.txt)"
        fi
        caught=1
    fi
    # A signal that reaches the shell still starting the program is the shell's: bash
    # takes it with a handler of its own and may drop it as it runs the binary. So the
    # signal waits, a millisecond at a time, until the binary runs.
    local tries=5000
    until runs_program; do
        ((--tries > 0)) || fail "SIGTERM $delay ms after a start: the program's binary did" \
            "not run within 5 s"
        sleep 0.001
    done
    kill -TERM "$PROGRAM_PID" || fail "SIGTERM $delay ms after a start: no process to signal"
    await_exit 1
    exit_ms+=("$EXIT_MS")
    if ((EXIT_RC == 143 && caught == 0)); then
        ((++early_kills))
        early_delays+=("$delay")
    elif ((EXIT_RC != 0)); then
        fail "SIGTERM $delay ms after a start $offset ms behind openbox: exit code $EXIT_RC;" \
            "stderr: $(cat program.err)"
    fi
    stop_pair
}

# Smallest, middle and largest of the arguments.
spread() {
    local sorted
    mapfile -t sorted < <(printf '%s\n' "$@" | sort -n)
    echo "${sorted[0]} / ${sorted[${#sorted[@]} / 2]} / ${sorted[-1]} ms"
}

for ((round = 0; round < rounds; round++)); do
    for i in "${!offsets[@]}"; do
        show_once "${offsets[i]}"
        # Each offset meets every delay over the rounds, in an order of its own.
        signal_once "${offsets[i]}" "${offsets[(i * 4 + round * 3) % ${#offsets[@]}]}"
    done
done

note "${#shown_ms[@]} starts 0-100 ms behind openbox: every window visible and closed with" \
    "exit code 0; start to visible (min / median / max) $(spread "${shown_ms[@]}")"
note "${#exit_ms[@]} SIGTERMs 0-100 ms after a start: signal to exit $(spread "${exit_ms[@]}");" \
    "$early_kills came before the program's handler was in place" \
    "${early_delays[*]:+(at ${early_delays[*]} ms)}"
