#!/usr/bin/env bash
# A held arrow key, bare or under openbox: the eye moves once for every key-down the
# window gets, auto-repeats included. x11probe counts the KeyPress events X delivers;
# the capture with that many presses must show the same grid, one fewer or one more not.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_setup "$@"

start_xvfb
[[ $MODE == openbox ]] && start_wm
start_program
find_window
focus_window

"$X11PROBE" keys "$WINDOW" 15000 >keys.txt 2>keys.err &
probe=$!
E2E_PIDS+=("$probe")
wait_until 5 grep -q '^ready' keys.txt || fail "x11probe did not start listening: $(cat keys.err)"
xdotool keydown Left
sleep 1.5
xdotool keyup Left
wait_until 10 stopped "$probe" || fail "x11probe did not stop counting"
wait "$probe" || fail "x11probe could not count the keys: $(cat keys.err)"

presses=$(awk '$1 == "presses" { print $2 }' keys.txt)
grep -q '^released yes' keys.txt || fail "the key never went up: $(cat keys.txt)"
((presses >= 5)) || fail "only $presses key presses in 1.5 s: no auto-repeat"
note "the window got $presses presses of Left"

lefts() {
    local keys=left i
    for ((i = 1; i < $1; i++)); do
        keys+=,left
    done
    echo "$keys"
}

capture_view "left-$presses" "" "$(lefts "$presses")"
expect_grid --stretch held "$CAPTURED"
for n in $((presses - 1)) $((presses + 1)); do
    capture_view "left-$n" "" "$(lefts "$n")"
    expect_grid_differs --stretch held "$CAPTURED"
done
note "the eye moved $presses units, once per key-down"

"$X11PROBE" close "$WINDOW" || fail "could not send WM_DELETE_WINDOW"
expect_exit 0 1
