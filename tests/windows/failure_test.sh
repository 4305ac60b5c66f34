#!/usr/bin/env bash
# What a Windows user sees when the program cannot start: the report in a message box
# owned by the program's window, which says what failed and what to do about it and
# waits for them, then exit code 1; the same line on stderr for whoever captures it. The
# box's owner and text are read from the runtime's side (box_text.exe, beside the test
# programs). Two ways to have no Direct3D: an Xvfb without GLX gives the runtime no
# OpenGL, so no Direct3D object; the runtime's no3d renderer, where its registry takes
# it, gives the object but no device. With no display at all there is no window to be
# had, nor a box to show: exit code 1 and the line, which names no error code, since
# the runtime sets none.
#   failure_test.sh EXE CAPTURE X11PROBE RUNTIME_PICTURE PREFIX
set -euo pipefail
source "$(dirname "$0")/lib.sh"
windows_setup "$@"
BOX_TEXT=$(dirname "$WIRELETTER")/tests/windows/programs/box_text.exe
[[ -f $BOX_TEXT ]] || fail "no $BOX_TEXT: the cross build with --tests makes it"
remedy='Direct3D 9 is not available. Update the graphics driver (from the maker of the graphics'
remedy+=' card, or through Windows Update). In a virtual machine or over Remote Desktop, turn on'
remedy+=' 3-D acceleration.'
renderer_key='HKCU\Software\Wine\Direct3D'

# The program's start under the Xvfb of this case ends in a box: its owner, its text (what
# failed, why, what to do), stderr's one line; Return dismisses it and the program ends
# with exit code 1. CASE names the files; WHAT and WHY are the report's.
# shellcheck disable=SC2034 # read_geometry and screenshot read WINDOW
expect_box() {
    local case=$1 what=$2 why=$3
    start_program
    find_windows 2 # the program's window and its message box
    "$WINE64" "$BOX_TEXT" "$E2E_TITLE" >"$case-box.txt" 2>&1 ||
        fail "$case: no message box to read: $(cat "$case-box.txt")"
    local expected="owner WindowClass $E2E_TITLE"$'\n'"Could not $what:"$'\n'"$why"$'\n\n'"$remedy"
    [[ $(tr -d '\r' <"$case-box.txt") == "$expected" ]] ||
        fail "$case: the box is not owned by the program's window or says otherwise:" \
            $'\n'"$(cat "$case-box.txt")"
    note "$case: the box, owned by the window: $(sed -n 2p "$case-box.txt" | tr -d "\r") ..."
    sleep 1
    running "$PROGRAM_PID" || fail "$case: the program ended while its message box was up"
    # Lines the runtime's C library writes end in CR LF.
    [[ $(tr -d '\r' <program.err) == "Our Direct3D Program: could not $what: $why" ]] ||
        fail "$case: stderr is not the one line of the report: $(cat program.err)"
    local box='' candidate
    for candidate in $WINDOWS; do
        WINDOW=$candidate
        read_geometry
        ((CLIENT_W < 600)) && box=$candidate
    done
    [[ -n $box ]] || fail "$case: no message box among the windows: $WINDOWS"
    WINDOW=$box
    screenshot "$case-box" || fail "$case: cannot take the message box's picture"
    focus_window
    xdotool key Return
    expect_exit 1 20
    note "$case: dismissed: exit code 1"
    wine_stop
}

cleanup_renderer() {
    env -u DISPLAY "$WINE64" reg delete "$renderer_key" /v renderer /f >/dev/null 2>&1 || true
    wine_stop
}

# start_xvfb, its server started without GLX. The function's exec finds the program,
# not the function, and keeps the pid start_xvfb records.
Xvfb() {
    exec Xvfb "$@" -extension GLX
}
start_xvfb
unset -f Xvfb
expect_box no-glx "create the Direct3D object" "Direct3DCreate9 returned no object"
stop_process "$XVFB_PID"

start_xvfb
if env -u DISPLAY "$WINE64" reg add "$renderer_key" /v renderer /t REG_SZ /d no3d /f \
    >no3d-reg.txt 2>&1; then
    trap 'cleanup_renderer; windows_cleanup' EXIT
    wine_stop
    expect_box no3d "create the Direct3D device" "invalid call (D3DERR_INVALIDCALL)"
    cleanup_renderer
else
    note "the runtime's registry takes no renderer here: $(cat no3d-reg.txt); no3d left out"
fi

# No display: nothing to show the box on either, and no error code to name.
expect_start_failure "no display" nodisplay 'could not create the window' \
    env -u DISPLAY "$WINE64" "$WIRELETTER"
[[ $(tr -d '\r' <nodisplay.err) == "Our Direct3D Program: could not create the window" ]] ||
    fail "no display: the line names a code the runtime did not set: $(cat nodisplay.err)"
