#!/usr/bin/env bash
# What a window is told of its size as the window manager maximises, minimises and
# restores it, and as the window does so itself with ShowWindow: WM_SIZE's kind and
# client size, as the platform gives them. A window that was maximised when minimised
# comes back maximised.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$@" # the program here is wm_size_log, not the demo

readonly SIZE_RESTORED=0 SIZE_MINIMIZED=1 SIZE_MAXIMIZED=2

# How many WM_SIZE lines the window printed so far.
printed() {
    grep -c '^size ' program.out || true
}

# LAST, KIND, WIDTH and HEIGHT of the last WM_SIZE the window printed.
LAST='(none)'
last_size() {
    LAST=$(grep '^size ' program.out | tail -n 1) || return 1
    read -r _ KIND WIDTH HEIGHT <<<"$LAST"
}

# Whether a WM_SIZE came after the first $2 and the last one is of kind $1.
new_size_of_kind() {
    (($(printed) > $2)) && last_size && [[ $KIND == "$1" ]]
}

# Waits for a WM_SIZE of kind $1 after the first $2, with none of another kind between:
# one change, one kind.
expect_size() {
    local kind=$1 after=$2 what=$3
    wait_until 5 new_size_of_kind "$kind" "$after" ||
        fail "$what: the last WM_SIZE is '$LAST', not kind $kind; all: $(tr '\n' ';' <program.out)"
    grep '^size ' program.out | tail -n +"$((after + 1))" | grep -qv "^size $kind " &&
        fail "$what: WM_SIZE of another kind on the way: $(tr '\n' ';' <program.out)"
    return 0
}

# Minimises the window and restores it as a taskbar would. It is told SIZE_MINIMIZED
# with an empty client, then kind $1 at $2 x $3: the state and size it had.
minimise_and_restore() {
    local kind=$1 width=$2 height=$3 what=$4 before
    before=$(printed)
    timeout 10 xdotool windowminimize --sync "$WINDOW" || fail "could not minimise the window"
    expect_size $SIZE_MINIMIZED "$before" "$what, minimised"
    ((WIDTH == 0 && HEIGHT == 0)) ||
        fail "$what, minimised: a client of ${WIDTH}x$HEIGHT, not 0x0"
    before=$(printed)
    timeout 10 xdotool windowactivate --sync "$WINDOW" 2>>xdotool.log ||
        fail "could not restore the window: $(tail -n 3 xdotool.log)"
    expect_size "$kind" "$before" "$what, restored"
    ((WIDTH == width && HEIGHT == height)) ||
        fail "$what, restored: ${WIDTH}x$HEIGHT, not ${width}x$height"
    note "$what, minimised and restored: $LAST"
}

# Every WM_SIZE after the $1 lines already printed, and any that SDL's own events would
# add a moment later, tells the client size $2 x $3.
all_sizes_are() {
    local after=$1 width=$2 height=$3 what=$4 other
    sleep_ms 300
    other=$(grep '^size ' program.out | tail -n +"$((after + 1))" | grep -v " $width $height\$") &&
        fail "$what: a WM_SIZE of another size than ${width}x$height: $(tr '\n' ';' <<<"$other")"
    return 0
}

start_xvfb
start_wm
start_program
WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name '^wm_size_log$') ||
    fail "no window of wm_size_log within 20 s; stderr: $(cat program.err)"
expect_size $SIZE_RESTORED 0 "shown"
note "shown: $LAST"

before=$(printed)
"$X11PROBE" maximize "$WINDOW" on || fail "could not ask for the window to be maximised"
expect_size $SIZE_MAXIMIZED "$before" "maximised"
MAX_W=$WIDTH MAX_H=$HEIGHT
((MAX_W > 400 && MAX_H > 300)) || fail "maximised to ${MAX_W}x$MAX_H, no larger than shown"
note "maximised: $LAST"

# Restored from minimised: maximised again, at the size it had.
minimise_and_restore $SIZE_MAXIMIZED "$MAX_W" "$MAX_H" "maximised"

before=$(printed)
"$X11PROBE" maximize "$WINDOW" off || fail "could not ask for the window to be unmaximised"
expect_size $SIZE_RESTORED "$before" "unmaximised"
((WIDTH < MAX_W && HEIGHT < MAX_H)) || fail "unmaximised to ${WIDTH}x$HEIGHT"
note "unmaximised: $LAST"
RESTORED_W=$WIDTH RESTORED_H=$HEIGHT

# Minimised and restored when not maximised: restored, at its size.
minimise_and_restore $SIZE_RESTORED "$RESTORED_W" "$RESTORED_H" "not maximised"

# Maximised, then minimised and restored by the window itself (ShowWindow SW_MINIMIZE,
# then SW_RESTORE): maximised again, at the size it had.
before=$(printed)
"$X11PROBE" maximize "$WINDOW" on || fail "could not ask for the window to be maximised"
expect_size $SIZE_MAXIMIZED "$before" "maximised again"
MAX_W=$WIDTH MAX_H=$HEIGHT
timeout 10 xdotool windowfocus --sync "$WINDOW" || fail "cannot focus the window"
before=$(printed)
xdotool key r
expect_size $SIZE_MINIMIZED "$before" "minimised by ShowWindow"
before=$(printed)
expect_size $SIZE_MAXIMIZED "$before" "restored by ShowWindow"
((WIDTH == MAX_W && HEIGHT == MAX_H)) ||
    fail "ShowWindow restored it to ${WIDTH}x$HEIGHT, not the maximised ${MAX_W}x$MAX_H"
note "minimised and restored by ShowWindow: $LAST"

# Restored and maximised by the window itself (SW_SHOWNORMAL, SW_SHOWMAXIMIZED): each
# told once, with the size it has now.
before=$(printed)
xdotool key n
expect_size $SIZE_RESTORED "$before" "restored by ShowWindow(SW_SHOWNORMAL)"
all_sizes_are "$before" "$RESTORED_W" "$RESTORED_H" "restored by ShowWindow(SW_SHOWNORMAL)"
note "restored by ShowWindow: $LAST"
before=$(printed)
xdotool key x
expect_size $SIZE_MAXIMIZED "$before" "maximised by ShowWindow(SW_SHOWMAXIMIZED)"
all_sizes_are "$before" "$MAX_W" "$MAX_H" "maximised by ShowWindow(SW_SHOWMAXIMIZED)"
note "maximised by ShowWindow: $LAST"

"$X11PROBE" close "$WINDOW" || fail "could not send WM_DELETE_WINDOW"
expect_exit 0 2
