#!/usr/bin/env bash
# The program's window, bare or under openbox: its size and picture, the camera keys,
# resizes, minimise and restore, and the window manager's close.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$@"

start_xvfb
[[ $MODE == openbox ]] && start_wm
start_program
find_window

# The size asked for is the outer one: under a window manager the frame takes its part.
if [[ $MODE == openbox ]]; then
    wait_until 5 outer_is 800 600 ||
        fail "outer size ${OUTER_W}x$OUTER_H with frame $FRAME_L $FRAME_R $FRAME_T $FRAME_B," \
            "not 800x600"
    ((CLIENT_W == 800 - FRAME_L - FRAME_R && CLIENT_H == 600 - FRAME_T - FRAME_B)) ||
        fail "client ${CLIENT_W}x$CLIENT_H is not 800x600 less the frame" \
            "$FRAME_L $FRAME_R $FRAME_T $FRAME_B"
else
    wait_until 5 client_is 800 600 || fail "client ${CLIENT_W}x$CLIENT_H, not 800x600"
fi
note "client ${CLIENT_W}x$CLIENT_H, outer ${OUTER_W}x$OUTER_H"

# The first picture: the 800 x 600 back buffer stretched over the client area, with the
# first aspect whatever the client measures.
capture_view start
expect_grid --stretch first "$CAPTURED"
check_picture first "$CLIENT_W" "$CLIENT_H"
START=$CAPTURED
if [[ $MODE == openbox ]]; then
    # The whole window, frame included, for a look (and the README).
    "$X11PROBE" shot "$WINDOW" window-openbox.png --outer || fail "cannot take the frame's picture"
fi

focus_window
expect_keys_move_view capture_view CAPTURED "$START"
expect_alt_and_keypad_keys capture_view CAPTURED "$MOVED"

# Resizes: the picture fills the new client area with the new aspect.
for size in 1000x700 500x375 300x800; do
    width=${size%x*} height=${size#*x}
    timeout 10 xdotool windowsize --sync "$WINDOW" "$width" "$height" ||
        fail "xdotool could not resize the window to $size"
    wait_until 5 client_is "$width" "$height" || fail "client ${CLIENT_W}x$CLIENT_H, not $size"
    capture_view "resized-$size" "$size" up,up,pageup
    expect_grid "resized-$size" "$CAPTURED"
    check_fills "resized-$size" "$width" "$height"
    note "resized to $size"
done
RESIZED=$CAPTURED

# Minimised (bare: unmapped, as nothing can iconify it) and restored: still running,
# and the picture comes back.
if [[ $MODE == openbox ]]; then
    timeout 10 xdotool windowminimize --sync "$WINDOW" || fail "could not minimise the window"
else
    timeout 10 xdotool windowunmap --sync "$WINDOW" || fail "could not unmap the window"
fi
sleep 1
running "$PROGRAM_PID" || fail "the program ended while minimised"
if [[ $MODE == openbox ]]; then
    # xdotool may complain on stderr while openbox has no active window yet.
    timeout 10 xdotool windowactivate --sync "$WINDOW" 2>>xdotool.log ||
        fail "could not restore the window: $(tail -n 3 xdotool.log)"
else
    timeout 10 xdotool windowmap --sync "$WINDOW" || fail "could not map the window again"
fi
wait_until 5 client_is 300 800 || fail "restored to ${CLIENT_W}x$CLIENT_H, not 300x800"
expect_grid restored "$RESIZED"
note "minimised and restored"

# The window manager's close: exit code 0 within a second.
"$X11PROBE" close "$WINDOW" || fail "could not send WM_DELETE_WINDOW"
expect_exit 0 1
note "closed with exit code 0"
