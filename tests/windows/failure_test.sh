#!/usr/bin/env bash
# What a Windows user sees when the program cannot start: the report in a message box,
# which waits for them, then exit code 1; the same line on stderr for whoever captures it.
# Under an Xvfb without GLX the runtime has no OpenGL and so no Direct3D. With no display
# at all there is no window to be had, nor a box to show: exit code 1 and the line.
#   failure_test.sh EXE CAPTURE X11PROBE RUNTIME_PICTURE PREFIX
set -euo pipefail
source "$(dirname "$0")/lib.sh"
windows_setup "$@"

# start_xvfb, its server started without GLX. The function's exec finds the program,
# not the function, and keeps the pid start_xvfb records.
Xvfb() {
    exec Xvfb "$@" -extension GLX
}
start_xvfb
unset -f Xvfb

start_program
find_windows 2 # the program's window and its message box
for candidate in $WINDOWS; do
    WINDOW=$candidate
    read_geometry
    ((CLIENT_W < 600)) && BOX=$candidate && BOX_SIZE=${CLIENT_W}x$CLIENT_H
done
[[ -n ${BOX:-} ]] || fail "no message box among the windows: $WINDOWS"
# shellcheck disable=SC2034 # WINDOW is read by the functions of lib.sh
WINDOW=$BOX
screenshot box || fail "cannot take the message box's picture"
note "a message box of $BOX_SIZE"

sleep 1
running "$PROGRAM_PID" || fail "the program ended while its message box was up"
expected='Our Direct3D Program: could not create the Direct3D object: Direct3DCreate9 returned no object'
# Lines the runtime's C library writes end in CR LF.
[[ $(tr -d '\r' <program.err) == "$expected" ]] ||
    fail "stderr is not the one line of the report: $(cat program.err)"

focus_window
xdotool key Return
expect_exit 1 20
note "dismissed: exit code 1, stderr: $(cat program.err)"

# No display: nothing to show the box on either.
wine_stop
expect_start_failure "no display" nodisplay 'could not create the window' \
    env -u DISPLAY "$WINE64" "$WIRELETTER"
