# shellcheck shell=bash
# shellcheck disable=SC2034 # XVFB_PID and WM_PID are the callers'
# What the end-to-end tests (tests/e2e/lib.sh) and the benchmarks (bench/xvfb.sh) share to
# run a program on a display of their own: a home of the script's own, an X server on a
# display number it picks itself, and openbox. A function that cannot returns 1 (Xvfb's
# log says why); the caller keeps the pids and stops them.
#
#   private_home DIR            HOME, the XDG folders and TMPDIR into fresh folders under
#                               DIR (the caller removes DIR), so that nothing started
#                               there (a window manager, wine, lintian) writes into the
#                               user's home or a fixed place in /tmp
#   xvfb_start DIR SCREEN ARGS  Xvfb with the screen WxHxD and Xvfb's ARGS; its display
#                               number and log go to DIR/xvfb.display and DIR/xvfb.log;
#                               exports DISPLAY, sets XVFB_PID
#   openbox_start LOG           openbox on DISPLAY in the background, its output appended
#                               to LOG; sets WM_PID (whether it manages yet: the caller's)

private_home() {
    local dir=$1
    mkdir -p "$dir/home" "$dir/config" "$dir/cache" "$dir/data" "$dir/state" "$dir/tmp" ||
        return 1
    export HOME=$dir/home XDG_CONFIG_HOME=$dir/config XDG_CACHE_HOME=$dir/cache \
        XDG_DATA_HOME=$dir/data XDG_STATE_HOME=$dir/state TMPDIR=$dir/tmp
}

xvfb_start() {
    local dir=$1 screen=$2 i
    shift 2
    rm -f "$dir/xvfb.display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3>"$dir/xvfb.display" \
        >"$dir/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for ((i = 0; i < 150; i++)); do
        [[ -s $dir/xvfb.display ]] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    [[ -s $dir/xvfb.display ]] || return 1
    DISPLAY=":$(head -n 1 "$dir/xvfb.display")"
    export DISPLAY
}

openbox_start() {
    openbox --sm-disable >>"$1" 2>&1 &
    WM_PID=$!
}
