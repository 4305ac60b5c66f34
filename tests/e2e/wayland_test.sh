#!/usr/bin/env bash
# The program on a Wayland compositor: Weston with its X11 backend in the test's X
# server, the program started with no X display to find. Its window is shown with its
# title and a title bar, the picture stretched into it, the keys move the view, a resize
# gives the new aspect, and the title bar's close button ends it with exit code 0.
# Where no present path can show the window, it says so on one line and exits 1.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$@"

start_xvfb
start_weston
wayland=(-u DISPLAY "WAYLAND_DISPLAY=$WAYLAND_SOCKET")
# In the sanitizer build: what the libraries SDL loads for Wayland (GL, decorations, fonts)
# keep until exit is reported as leaked, from modules SDL has unloaded by then, which no
# suppression can name. The X11 tests check the program's own leaks.
if [[ -n ${ASAN_OPTIONS:-} ]]; then
    wayland+=("ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0")
fi

start_program "${wayland[@]}"
# libdecor may attach the title bar a little after the window's first frame (on a cold
# start it loads its plugin and fonts first): the window is read once it has both.
decorated_view() { read_view && ((TITLE_H > 0)); }
wait_until 10 read_view ||
    fail "weston shows no window titled '$E2E_TITLE' within 10 s; stderr: $(cat program.err)"
wait_until 5 decorated_view || fail "the window has no title bar above it (no decorations)"
note "window ${VIEW_W}x$VIEW_H at $VIEW_X,$VIEW_Y with a title bar of $TITLE_H pixels"
((VIEW_W == 800 && VIEW_H == 600)) || fail "the window is ${VIEW_W}x$VIEW_H, not 800x600"

capture_view start
# As expect_grid, with the window's picture taken from weston's output.
expect_view() {
    local stretch=() tries=50
    [[ $1 == --stretch ]] && stretch=(--stretch) && shift
    while ((tries-- > 0)); do
        if view_shot "$1" 2>"$1-shot.txt" &&
            grid_matches "${stretch[@]}" "$1" "$2" 2>"$1-grid.err"; then
            return 0
        fi
        sleep 0.2
    done
    fail "the grid in $1.png differs from $2: $(cat "$1-shot.txt" "$1-grid.err" 2>/dev/null)" \
        "$(tr '\n' ' ' <"$1-grid.txt" 2>/dev/null) (the difference: $PWD/$1-diff.png)"
}
expect_view --stretch first "$CAPTURED"
check_picture first "$VIEW_W" "$VIEW_H"
START=$CAPTURED
"$X11PROBE" shot "$WESTON_WINDOW" window-weston.png || fail "cannot take weston's picture"

# Keys reach the window weston gave the keyboard to, through its X window.
timeout 10 xdotool windowfocus --sync "$WESTON_WINDOW" || fail "cannot focus weston's window"
click_at $((VIEW_X + VIEW_W / 2)) $((VIEW_Y + VIEW_H / 2))
expect_keys_move_view capture_view CAPTURED "$START" expect_view

# A resize by hand: the bottom-right corner dragged up and left.
right=$((VIEW_X + VIEW_W)) bottom=$((VIEW_Y + VIEW_H))
drag $((right + 6)) $((bottom + 6)) $((right - 294)) $((bottom - 144))
wait_until 5 view_is 500 450 || fail "after the drag the window is ${VIEW_W}x$VIEW_H, not 500x450"
capture_view resized 500x450 up,up,pageup
expect_view resized "$CAPTURED"
check_fills resized 500 450
note "resized to 500x450"

# The close button, at the right end of the title bar.
click_at $((VIEW_X + VIEW_W - 18)) $((VIEW_Y - TITLE_H / 2))
expect_exit 0 2
note "closed with the title bar's button: exit code 0"

# SIGTERM on Wayland closes it as on X11.
start_program "${wayland[@]}"
wait_until 10 read_view || fail "no window the second time; stderr: $(cat program.err)"
kill -TERM "$PROGRAM_PID"
expect_exit 0 1

# SIGTERM while the program waits for the compositor's first answer (weston stopped for
# a moment): once the answer comes, it closes as it would with a window, exit code 0,
# rather than reporting a compositor that did not answer.
has_socket() { [[ -n $(find "/proc/$PROGRAM_PID/fd" -lname 'socket:*' 2>/dev/null) ]]; }
kill -STOP "$WESTON_PID"
start_program "${wayland[@]}"
wait_until 5 has_socket || { kill -CONT "$WESTON_PID"; fail "the program never connected"; }
sleep 0.1
kill -TERM "$PROGRAM_PID"
sleep 0.2
kill -CONT "$WESTON_PID"
expect_exit 0 2
note "closed by a signal before the compositor answered: exit code 0"

# No present path: with the window surface's GL texture forbidden, SDL on Wayland has no
# surface to draw in. One line on stderr, exit code 1, no window left running unseen.
expect_start_failure "no present path" nopath '' \
    env "${wayland[@]}" SDL_FRAMEBUFFER_ACCELERATION=0 "$WIRELETTER"

# No EGL driver (the GL vendor library pointed at nothing): the window surface's GL texture
# cannot be had. One line that says so, with an honest code, not a shortage of memory.
expect_start_failure "no EGL driver" noegl \
    '^Our Direct3D Program: could not create the window: The request is not supported\. .*EGL' \
    env "${wayland[@]}" __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl_vendor.json "$WIRELETTER"
! grep -qi 'memory' noegl.err || fail "no EGL driver: the line blames memory: $(cat noegl.err)"

# An X display as well as a Wayland one: the program takes the X server's. Its window is
# on the X server, and weston shows none of it.
start_program "WAYLAND_DISPLAY=$WAYLAND_SOCKET"
find_window
read_view && fail "with DISPLAY set as well the window is in weston, not on the X server"
kill -TERM "$PROGRAM_PID"
expect_exit 0 1
note "DISPLAY and WAYLAND_DISPLAY both set: the window is on the X server"

# A driver list that could fall through to a headless driver, with no X display: refused
# rather than run with no window to show.
expect_start_failure "SDL_VIDEODRIVER=x11,offscreen and no X display" listed 'headless' \
    env "${wayland[@]}" SDL_VIDEODRIVER=x11,offscreen "$WIRELETTER"

# A compositor with no seat (weston's headless backend) or with no output either: SDL
# could show nothing there, so the program says which is missing and exits 1.
for missing in seat:--use-pixman output:--no-outputs; do
    socket=wayland-no-${missing%%:*}
    weston --config="$PWD/weston.ini" --backend=headless-backend.so "${missing#*:}" \
        --socket="$socket" >"weston-$socket.log" 2>&1 &
    headless=$!
    E2E_PIDS+=("$headless")
    wait_until 15 test -S "$XDG_RUNTIME_DIR/$socket" ||
        fail "weston's headless backend did not start: $(tail -n 5 "weston-$socket.log")"
    expect_start_failure "a compositor with no ${missing%%:*}" "no-${missing%%:*}" \
        "no ${missing%%:*}" env -u DISPLAY "WAYLAND_DISPLAY=$socket" "$WIRELETTER"
    stop_and_forget "$headless"
done
