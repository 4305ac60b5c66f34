#!/usr/bin/env bash
# The Windows program on the Windows runtime under a bare Xvfb: its window and picture,
# the grid as the capture draws it for the same view and client size, the camera keys
# (and the arrows with Alt held, which move nothing), a resize to a new aspect, the
# window manager's close and Alt+F4. Nothing here depends on the frame rate: the
# runtime's frames come unpaced under Xvfb.
#   window_test.sh EXE CAPTURE X11PROBE RUNTIME_PICTURE PREFIX
set -euo pipefail
source "$(dirname "$0")/lib.sh"
windows_setup "$@"

start_xvfb
start_program
find_window

# 800 x 600 is the outer size: the runtime takes its own frame and caption off it, and
# with no window manager the X window is the client area alone.
read_geometry
((CLIENT_W > 760 && CLIENT_W < 800 && CLIENT_H > 500 && CLIENT_H < 600)) ||
    fail "client ${CLIENT_W}x$CLIENT_H is not 800x600 less a frame"
note "client ${CLIENT_W}x$CLIENT_H"

# The first picture: the back buffer stretched over the client area, with the first
# aspect, 800/600, whatever the client measures.
capture_back_buffer start
START=$BACK_BUFFER
expect_grid --stretch first "$START"
check_picture first "$CLIENT_W" "$CLIENT_H"
note "the first picture shows the grid and the letter as the capture does"

focus_window
expect_keys_move_view capture_back_buffer BACK_BUFFER "$START"
expect_alt_and_keypad_keys capture_back_buffer BACK_BUFFER "$MOVED"

# A resize to 1000 x 500: the picture fills it with the new aspect, not the old one
# stretched.
timeout 10 xdotool windowsize --sync "$WINDOW" 1000 500 ||
    fail "xdotool could not resize the window to 1000x500"
wait_until 5 client_is 1000 500 || fail "client ${CLIENT_W}x$CLIENT_H, not 1000x500"
capture_back_buffer resized 1000x500 up,up,pageup
expect_grid --stretch resized "$BACK_BUFFER"
expect_grid_differs --stretch resized "$MOVED"
check_fills resized 1000 500
note "resized to 1000x500 with the new aspect"

# The window manager's close: WM_DELETE_WINDOW, then exit code 0.
"$X11PROBE" close "$WINDOW" || fail "could not send WM_DELETE_WINDOW"
expect_exit 0 20
note "closed with exit code 0"

# Alt+F4, the window menu's Close: exit code 0 as well.
expect_alt_f4_closes 20
