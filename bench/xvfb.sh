# shellcheck shell=bash
# Sourced by the benchmark scripts. start_xvfb starts an Xvfb (1920 x 1440) on a free
# display and sets DISPLAY and XSERVER_PID; start_openbox starts openbox on DISPLAY, with a
# home of its own, and waits until it manages the screen (both from
# tests/support/display.sh, shared with the end-to-end tests). Whatever is started goes
# into `pids`, temporary folders into `temporary`; stop_all stops the processes, last
# started first, and removes the folders.
# shellcheck source=../tests/support/display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/display.sh"

pids=()
temporary=()
stop_all() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    pids=()
    ((${#temporary[@]} == 0)) || rm -rf "${temporary[@]}"
    temporary=()
}

start_xvfb() {
    local dir rc=0
    dir=$(mktemp -d)
    temporary+=("$dir")
    xvfb_start "$dir" 1920x1440x24 || rc=$?
    XSERVER_PID=$XVFB_PID
    pids+=("$XSERVER_PID")
    if ((rc != 0)); then
        cat "$dir/xvfb.log" >&2
        echo "${0##*/}: Xvfb did not start" >&2
        exit 1
    fi
}

start_openbox() {
    local home i
    home=$(mktemp -d)
    temporary+=("$home")
    # Its log and caches go to a home of its own, not the user's.
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
        XDG_DATA_HOME=$home/data openbox_start /dev/null
    pids+=("$WM_PID")
    for ((i = 0; i < 100; i++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "${0##*/}: openbox did not start managing the screen" >&2
    exit 1
}
