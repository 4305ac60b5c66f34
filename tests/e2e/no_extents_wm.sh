# shellcheck shell=bash
# Sourced by the tests under x11probe's window manager that announces itself but never sets
# _NET_FRAME_EXTENTS (no-extents-wm): it starts the manager, reads the lines the manager
# prints of the window (wm.txt), and checks that a signal the manager sent the program
# closed the window and ended the program in time.

# The window manager in the background, with x11probe's arguments (MS [SIGNAL [state]]),
# once it stands; its lines go to wm.txt. MANAGER is its pid.
start_manager() {
    "$X11PROBE" no-extents-wm "$@" >wm.txt 2>wm.err &
    MANAGER=$!
    E2E_PIDS+=("$MANAGER")
    wait_until 5 grep -q '^ready' wm.txt ||
        fail "x11probe could not stand as a window manager: $(cat wm.err)"
}

# Whether the window manager has printed its line WORDS.
wm_said() {
    grep -qE "^$1( |$)" wm.txt
}
# The value of the window manager's line NAME, once it has printed it (within SECONDS).
wm_value() {
    wait_until "$2" wm_said "$1" || return 1
    awk -v name="$1" '$1 == name { print $2; exit }' wm.txt
}

# The manager signalled the program, the window closed within CLOSED_MS of the signal and
# the program ended within ENDED_MS, with exit code 0. NAME names the signal, WHILE what
# the program was doing when it came.
#   expect_signal_ends NAME WHILE CLOSED_MS ENDED_MS
expect_signal_ends() {
    local name=$1 while=$2 closed_within=$3 ended_within=$4 pid closed ended
    pid=$(wm_value signalled 10) || fail "$name: the program was not signalled: $(cat wm.txt)"
    ((pid == PROGRAM_PID)) || fail "$name went to process $pid, not $PROGRAM_PID"
    closed=$(wm_value closed 5) || fail "$name: the window is still there 5 s later"
    ended=$(wm_value ended 5) || fail "$name: the program still runs 5 s later"
    expect_exit 0 1
    ((closed <= closed_within)) ||
        fail "$name $while: the window closed $closed ms later, not within $closed_within ms"
    ((ended <= ended_within)) ||
        fail "$name $while: the program ended $ended ms later, not within $ended_within ms"
    note "$name $while: closed after $closed ms, ended after $ended ms, exit code 0"
}
