#!/usr/bin/env bash
# How the program ends: SIGTERM, SIGINT and Alt+F4 close it as the window manager's
# close does (exit code 0 within a second or two); a window destroyed by another client,
# the X server gone, or no display, it says on one line and exits 1.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$@"

start_xvfb
for signal in TERM INT; do
    start_program
    find_window
    kill "-$signal" "$PROGRAM_PID"
    expect_exit 0 1
    note "SIG$signal: exit code 0"
done

# Alt+F4, the window menu's Close (bare, so no window manager takes the keys first).
expect_alt_f4_closes 2

# Another client destroys the window (not the close a window manager asks for).
start_program
find_window
xdotool windowclose "$WINDOW"
expect_exit 1 5
expect_one_line "window destroyed" program.err \
    "^Our Direct3D Program: the window was destroyed by another client"
note "window destroyed by another client: exit code 1, stderr: $(cat program.err)"

# The X server goes away under the program: it says so on one line and exits 1.
start_program
find_window
stop_and_forget "$XVFB_PID"
expect_exit 1 5
expect_one_line "display gone" program.err \
    '^Our Direct3D Program: the connection to the X display was lost$'
note "the X server gone: exit code 1, stderr: $(cat program.err)"

# No display at all: with and without a runtime directory (where a Wayland client
# library would look for a display and may complain on its own).
mkdir -p runtime && chmod 700 runtime
for runtime in unset "$PWD/runtime"; do
    if [[ $runtime == unset ]]; then
        environment=(-u XDG_RUNTIME_DIR)
    else
        environment=("XDG_RUNTIME_DIR=$runtime")
    fi
    expect_start_failure "no display, XDG_RUNTIME_DIR $runtime" nodisplay 'display' \
        env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "${environment[@]}" "$WIRELETTER"
done
