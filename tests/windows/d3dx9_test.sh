#!/usr/bin/env bash
# The program on a Windows without d3dx9_43.dll (the runtime's disabled, as a Windows
# without the DirectX runtime has none): it starts all the same, its window shows the
# grid as the capture draws it and the letter, and its picture is the one the program
# shows with the runtime's D3DX, pixel for pixel outside the turning letter.
#   d3dx9_test.sh EXE CAPTURE X11PROBE RUNTIME_PICTURE PREFIX
set -euo pipefail
source "$(dirname "$0")/lib.sh"
windows_setup "$@"
prefix=$5

# The program with the runtime's D3DX (runtime) or with none (own): its first picture,
# NAME.png, once it shows the capture's grid; then the window manager's close.
first_picture() {
    local name=$1
    WIRELETTER_D3DX9=$2 wine_environment "$prefix"
    start_program
    find_window
    capture_back_buffer "$name"
    expect_grid --stretch "$name" "$BACK_BUFFER"
    read_geometry
    check_picture "$name" "$CLIENT_W" "$CLIENT_H"
    "$X11PROBE" close "$WINDOW" || fail "could not send WM_DELETE_WINDOW"
    expect_exit 0 20
    wine_stop
}

start_xvfb
first_picture without own
note "without d3dx9_43.dll: the window, the grid and the letter; closed with exit code 0"

first_picture with runtime
"$RUNTIME_PICTURE" same with.png without.png >same.txt ||
    fail "the pictures with and without d3dx9_43.dll differ: $(cat same.txt)"
note "the same picture with d3dx9_43.dll: $(cut -d " " -f 2 same.txt) pixels differ outside the letter"
