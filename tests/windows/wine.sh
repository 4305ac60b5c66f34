#!/usr/bin/env bash
# The Windows runtime (wine64) for the Windows tests: a prefix of their own, made fresh
# with wineboot, its network-installer prompts and crash dialogs off, its debug output
# quiet. Sourced, it defines the functions; run, it does one of:
#   wine.sh boot PREFIX          makes PREFIX afresh (what was there goes)
#   wine.sh run PREFIX EXE ARGS  runs a console program in PREFIX, with its exit code
#   wine.sh stop PREFIX          ends PREFIX's wineserver and every process in it
# WIRELETTER_WINE64 and WIRELETTER_WINESERVER name the runtime's programs; by default
# Debian's, which are not on PATH. WIRELETTER_D3DX9=own disables the runtime's d3dx9_43,
# as on a Windows without the DirectX runtime; the programs read it too. The runtime's
# home, XDG folders (where it puts menu entries) and temporary files are PREFIX.home,
# beside the prefix; `stop` removes them.

source "$(dirname "${BASH_SOURCE[0]}")/../support/display.sh"

WINE64=${WIRELETTER_WINE64:-/usr/lib/wine/wine64}
WINESERVER=${WIRELETTER_WINESERVER:-/usr/lib/wine/wineserver}

wine_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Exports what every wine command of the tests runs with.
wine_environment() {
    [[ -x $WINE64 ]] || wine_fail "no $WINE64 (bash scripts/setup.sh --test installs wine64)"
    [[ -x $WINESERVER ]] || wine_fail "no $WINESERVER (bash scripts/setup.sh --test installs wine64)"
    export WINEPREFIX=$1
    private_home "$1.home" || wine_fail "cannot make $1.home"
    export WINEDLLOVERRIDES="mscoree,mshtml=" # no prompts for Mono or Gecko installers
    if [[ ${WIRELETTER_D3DX9:-} == own ]]; then
        WINEDLLOVERRIDES+=";d3dx9_43="
    fi
    export WINEDEBUG=-all
    unset WINEARCH WINELOADER WINESERVER_ARGS
}

# Ends the prefix's wineserver, and with it every process of the prefix, and waits.
wine_stop() {
    [[ -d $WINEPREFIX ]] || return 0
    timeout 30 "$WINESERVER" -k 2>/dev/null || true
    timeout 30 "$WINESERVER" -w 2>/dev/null || true
}

wine_boot() {
    local start=$EPOCHREALTIME
    wine_stop
    rm -rf "$WINEPREFIX" "$WINEPREFIX.home"
    mkdir -p "$WINEPREFIX"
    private_home "$WINEPREFIX.home" || wine_fail "cannot make $WINEPREFIX.home"
    # No display while the prefix is made: nothing of it can open a window anywhere.
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 240 "$WINE64" wineboot -i >"$WINEPREFIX.log" 2>&1 ||
        wine_fail "wineboot -i failed: $(tail -n 5 "$WINEPREFIX.log")"
    # A program that crashes prints its backtrace and ends, with no dialog to wait on.
    env -u DISPLAY timeout 60 "$WINE64" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
        /t REG_DWORD /d 0 /f >>"$WINEPREFIX.log" 2>&1 ||
        wine_fail "could not turn the crash dialog off: $(tail -n 5 "$WINEPREFIX.log")"
    wine_stop
    echo "-- fresh prefix $WINEPREFIX in $(((${EPOCHREALTIME/./} - ${start/./}) / 1000)) ms"
}

wine_run() {
    local rc=0
    env -u DISPLAY -u WAYLAND_DISPLAY "$WINE64" "$@" || rc=$?
    wine_stop
    return "$rc"
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    set -euo pipefail
    [[ $# -ge 2 ]] || wine_fail "usage: $0 boot|run|stop PREFIX [EXE ARGS...]"
    command=$1
    wine_environment "$2"
    shift 2
    case $command in
    boot) wine_boot ;;
    run) wine_run "$@" ;;
    stop)
        wine_stop
        rm -rf "$WINEPREFIX.home"
        ;;
    *) wine_fail "unknown command $command" ;;
    esac
fi
