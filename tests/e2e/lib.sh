# shellcheck shell=bash
# Shell functions of the end-to-end tests: an X server of their own, a window manager,
# the program and its window, screenshots, captures to compare them with, and bounded
# waits. A test script sources this file and calls e2e_setup with its arguments:
#   MODE (bare | openbox), then the paths of wireletter, capture and x11probe.
# It runs in a directory of its own, where screenshots and logs stay for a look.
# shellcheck disable=SC2034 # the variables set here are read by the test scripts

# The home, the X server and the window manager of the tests and the benchmarks.
source "$(dirname "${BASH_SOURCE[0]}")/../support/display.sh"

readonly E2E_TITLE='Our Direct3D Program'
# Room for the largest window the tests make; a test may ask for another screen first.
readonly E2E_SCREEN=${E2E_SCREEN:-1600x1200x24}
E2E_PIDS=() # what this test started, stopped in reverse at exit

fail() {
    echo "FAIL: $*" >&2
    echo "(screenshots and logs are in $PWD)" >&2
    exit 1
}

note() {
    echo "-- $*"
}

e2e_setup() {
    [[ $# -eq 4 ]] || fail "usage: $0 MODE WIRELETTER CAPTURE X11PROBE"
    MODE=$1 WIRELETTER=$2 CAPTURE=$3 X11PROBE=$4
    # The scene's colours and sizes (SCENE_*), written by the build beside the tools.
    local scene=${X11PROBE%/*}/../support/scene.sh
    [[ -r $scene ]] || fail "no $scene: build the tree (its scene_files target writes it)"
    # shellcheck source=/dev/null
    source "$scene"
    # The program's back buffer: a client of its size shows it unfiltered.
    E2E_BACK_BUFFER=$SCENE_BACK_BUFFER
    local tool
    for tool in Xvfb xdotool timeout $([[ $MODE == openbox ]] && echo openbox); do
        command -v "$tool" >/dev/null ||
            fail "$tool is not installed (bash scripts/setup.sh --test installs it)"
    done
    rm -rf ./*.png ./*.log ./*.txt ./captures ./home.*
    mkdir -p captures
    # A home, XDG folders and TMPDIR of the test's own, removed at exit: nothing it starts
    # writes into the user's home or a fixed place in /tmp.
    local home
    home=$(mktemp -d "$PWD/home.XXXXXX") || fail "cannot make a home for the test in $PWD"
    E2E_DIRS+=("$home")
    private_home "$home" || fail "cannot make the folders of $home"
    # The program must find the X server, not a Wayland one nor a headless SDL driver,
    # and present the way it does by default.
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_FRAMEBUFFER_ACCELERATION
    trap e2e_cleanup EXIT
}

# Whether a process is alive (a zombie that has exited but is not reaped is not).
running() {
    [[ -r /proc/$1/stat ]] || return 1
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [[ ${stat%% *} != Z ]]
}

stopped() {
    ! running "$1"
}

# Stops one process of ours: SIGTERM, then SIGKILL if it is still there after 2 s.
stop_process() {
    local pid=$1 i
    running "$pid" || return 0
    kill -TERM "$pid" 2>/dev/null || return 0
    for ((i = 0; i < 20; i++)); do
        running "$pid" || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
}

E2E_DIRS=() # directories this test made (its home among them), removed at exit

e2e_cleanup() {
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        stop_process "${E2E_PIDS[i]}"
    done
    for i in "${E2E_DIRS[@]}"; do
        rm -rf "$i"
    done
}

# Polls COMMAND every 0.1 s until it succeeds (0) or SECONDS pass (1).
wait_until() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    while ! "$@"; do
        ((--tries > 0)) || return 1
        sleep 0.1
    done
}

file_has_line() {
    [[ -s $1 ]] && grep -q . "$1"
}

# Stops one process of ours and forgets it, so that no later cleanup can hit its pid
# once the system has given the number to another process.
stop_and_forget() {
    local pid=$1 kept=() other
    stop_process "$pid"
    wait "$pid" 2>/dev/null || true
    for other in "${E2E_PIDS[@]}"; do
        [[ $other == "$pid" ]] || kept+=("$other")
    done
    E2E_PIDS=("${kept[@]}")
}

sleep_ms() {
    sleep "$(($1 / 1000)).$(printf '%03d' $(($1 % 1000)))"
}

# Milliseconds from the bash time stamp $1 (EPOCHREALTIME) to now.
ms_since() {
    local now=${EPOCHREALTIME/./} then=${1/./}
    echo $(((now - then) / 1000))
}

# An X server on a display number it picks itself, so tests can run side by side.
# XVFB_PID is its pid.
start_xvfb() {
    local rc=0
    xvfb_start "$PWD" "$E2E_SCREEN" -noreset || rc=$?
    E2E_PIDS+=("$XVFB_PID")
    ((rc == 0)) || fail "Xvfb did not start: $(tail -n 3 xvfb.log)"
    note "Xvfb on $DISPLAY"
}

# openbox, once it has announced itself as the window manager.
start_wm() {
    : >openbox.log
    openbox_start openbox.log
    E2E_PIDS+=("$WM_PID")
    "$X11PROBE" wait-wm 15000 || fail "openbox did not start managing: $(tail -n 3 openbox.log)"
    note "openbox manages the screen"
}

# openbox started and left to start up on its own (no wait); WM_PID is its pid.
launch_wm() {
    openbox_start openbox.log
    E2E_PIDS+=("$WM_PID")
}

# Starts the program in the background, with the environment changes given (env's
# arguments), if any; PROGRAM_PID is its pid. A script's background job starts with
# SIGINT ignored; the program gets it back as a terminal would give it.
start_program() {
    env --default-signal=INT "$@" "$WIRELETTER" >program.out 2>program.err &
    PROGRAM_PID=$!
    E2E_PIDS+=("$PROGRAM_PID")
}

# Weston with its X11 backend in this test's X server: a whole compositor, with an
# output (a window of the X server, WESTON_WINDOW) and a seat fed by that window's X
# input. No panel, no animations, a plain background. The Wayland socket lives in a
# runtime directory of its own (short, as socket paths must be); WAYLAND_SOCKET names it.
start_weston() {
    command -v weston >/dev/null ||
        fail "weston is not installed (bash scripts/setup.sh --test installs it)"
    XDG_RUNTIME_DIR=$(mktemp -d /tmp/wireletter-e2e.XXXXXX)
    export XDG_RUNTIME_DIR
    E2E_DIRS+=("$XDG_RUNTIME_DIR")
    WAYLAND_SOCKET=wayland-e2e
    cat >weston.ini <<'INI'
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff303030
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
INI
    weston --config="$PWD/weston.ini" --backend=x11-backend.so --use-pixman --width=1024 \
        --height=768 --socket="$WAYLAND_SOCKET" --debug >weston.log 2>&1 &
    WESTON_PID=$!
    E2E_PIDS+=("$WESTON_PID")
    wait_until 15 scene_has 'background for output' ||
        fail "weston did not start its shell: $(tail -n 5 weston.log)"
    WESTON_WINDOW=$(xdotool search --class '^Weston Compositor$' | head -n 1) || true
    [[ -n $WESTON_WINDOW ]] || fail "weston's output window is not on the X server"
    note "weston on $WAYLAND_SOCKET, its output in X window $WESTON_WINDOW"
}

# Weston's scene graph (what it shows, where, and whose it is) into scene.txt.
read_scene() {
    WAYLAND_DISPLAY=$WAYLAND_SOCKET timeout 10 weston-debug scene-graph >scene.txt 2>&1
}

scene_has() {
    read_scene && grep -q -- "$1" scene.txt
}

# VIEW_X/Y/W/H: where weston shows the program's window (its content, without the
# decorations), and TITLE_H the height of the title bar its decorations put just above.
# False while weston shows no window of the program with its title.
read_view() {
    read_scene || return 1
    local found
    found=$(awk -v pid="PID $PROGRAM_PID," -v title="top-level window '$E2E_TITLE'" '
        index($0, "View ") && index($0, pid) {
            kind = index($0, title) ? "window" : (index($0, "sub-surface") ? "sub" : "")
            next
        }
        kind != "" && /position:/ {
            gsub(/->/, " "); gsub(/[(),]/, " "); print kind, $2, $3, $4, $5; kind = "" }' scene.txt)
    local kind x1 y1 x2 y2
    VIEW_W=0 TITLE_H=0
    while read -r kind x1 y1 x2 y2; do
        [[ $kind == window ]] && VIEW_X=$x1 VIEW_Y=$y1 VIEW_W=$((x2 - x1)) VIEW_H=$((y2 - y1))
    done <<<"$found"
    ((VIEW_W > 0)) || return 1
    # The title bar: a sub-surface as wide as the window whose bottom is the window's top.
    while read -r kind x1 y1 x2 y2; do
        [[ $kind == sub && $x1 -eq $VIEW_X && $((x2 - x1)) -eq $VIEW_W && $y2 -eq $VIEW_Y ]] &&
            TITLE_H=$((y2 - y1))
    done <<<"$found"
    return 0
}

view_is() {
    read_view && ((VIEW_W == $1 && VIEW_H == $2))
}

# Weston's X11 backend moves its pointer by the X pointer's steps, and takes the X
# pointer's place only when it comes into the output window: so the pointer is taken out
# of it and brought back in at (X, Y) of the output, where weston's pointer then is.
pointer_at() {
    pointer_away
    xdotool mousemove --window "$WESTON_WINDOW" "$1" "$2" sleep 0.2
}

# The X pointer off weston's output (the X screen is larger than it).
pointer_away() {
    xdotool mousemove 1590 1190 sleep 0.1
}

# The program's window as weston shows it, as NAME.png: its part of the output window.
# Weston draws its pointer into the output, so the pointer waits in the output's corner
# farthest from the window first.
view_shot() {
    read_view || return 1
    pointer_at $((VIEW_X + VIEW_W / 2 < 512 ? 1023 : 0)) $((VIEW_Y + VIEW_H / 2 < 384 ? 767 : 0))
    read_view && "$X11PROBE" shot "$WESTON_WINDOW" "$1-output.png" &&
        "$X11PROBE" crop "$1-output.png" "$VIEW_X" "$VIEW_Y" "$VIEW_W" "$VIEW_H" "$1.png"
}

# A click of the first button at (X, Y) of weston's output.
click_at() {
    pointer_at "$1" "$2"
    xdotool click 1
}

# Drags with the first button held from (X1, Y1) to (X2, Y2) of weston's output, in
# steps, with the pauses a hand has.
drag() {
    local x1=$1 y1=$2 x2=$3 y2=$4 step
    pointer_at "$x1" "$y1"
    xdotool mousedown 1 sleep 0.2
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove --window "$WESTON_WINDOW" $((x1 + (x2 - x1) * step / 10)) \
            $((y1 + (y2 - y1) * step / 10)) sleep 0.05
    done
    xdotool mouseup 1
}

# What the X server and the program were doing, into FILE for whoever looks next: the
# windows, and the program's state, signals caught and where in the kernel it waits.
# Whatever of it cannot be read is left out, without ending the test before its report
# (a long window list ends xwininfo early, a program that has ended has no status).
describe_program() {
    {
        echo "== windows"
        { xwininfo -root -tree 2>&1 || true; } | head -n 60
        echo "== program $PROGRAM_PID"
        grep -E '^(State|Threads|SigCgt)' "/proc/$PROGRAM_PID/status" 2>&1 || true
        cat "/proc/$PROGRAM_PID/wchan" 2>&1 || true
        echo
    } >"$1"
}

# WINDOW: the one visible window with the program's title. When there is none, what the
# X server and the program were doing goes to window-missing.txt.
# The search is asked again until it finds one: xdotool ends with an X error when a window
# it walks goes away meanwhile (as the Windows runtime's passing windows do at a start).
find_window() {
    local found="" tries=200
    while ! found=$(xdotool search --onlyvisible --name "^$E2E_TITLE\$" 2>/dev/null) ||
        [[ -z $found ]]; do
        if ((--tries <= 0)); then
            describe_program window-missing.txt
            fail "no visible window titled '$E2E_TITLE' within 20 s (see window-missing.txt);" \
                "stderr: $(cat program.err)"
        fi
        sleep 0.1
    done
    [[ $(wc -l <<<"$found") -eq 1 ]] || fail "more than one window titled '$E2E_TITLE': $found"
    WINDOW=$found
}

# CLIENT_W/H, FRAME_L/R/T/B and OUTER_W/H of WINDOW, as the X server has them now.
read_geometry() {
    local out name a b c d
    out=$("$X11PROBE" geometry "$WINDOW") || fail "cannot read the window's geometry"
    while read -r name a b c d; do
        case $name in
        client) CLIENT_W=$a CLIENT_H=$b ;;
        extents) FRAME_L=$a FRAME_R=$b FRAME_T=$c FRAME_B=$d ;;
        outer) OUTER_W=$a OUTER_H=$b ;;
        esac
    done <<<"$out"
}

client_is() {
    read_geometry
    [[ $CLIENT_W -eq $1 && $CLIENT_H -eq $2 ]]
}

outer_is() {
    read_geometry
    [[ $OUTER_W -eq $1 && $OUTER_H -eq $2 && $FRAME_T -gt 0 ]]
}

# Gives WINDOW the keyboard focus, so xdotool's keys reach it.
focus_window() {
    timeout 10 xdotool windowfocus --sync "$WINDOW" || fail "cannot focus the window"
}

# The client area's pixels as NAME.png; false, with the reason on stderr, when the
# server refuses (a window being mapped or reframed may, for a moment).
screenshot() {
    "$X11PROBE" shot "$WINDOW" "$1.png"
}

# The capture's picture of the first frame as presented into a W x H client area, with
# KEYS (capture's names, comma-separated) pressed first; CAPTURED is its path. With no
# size the window keeps its 800 x 600 (and with it the first aspect).
capture_view() {
    local name=$1 size=${2:-} keys=${3:-}
    local args=(--frames 1 --presented --out "captures/$name")
    [[ -n $size ]] && args+=(--resize "1:$size")
    [[ -n $keys ]] && args+=(--keys "1:$keys")
    SDL_VIDEODRIVER=dummy "$CAPTURE" "${args[@]}" >"captures/$name.log" 2>&1 ||
        fail "capture ${args[*]} failed: $(cat "captures/$name.log")"
    CAPTURED=captures/$name/frame-0001-presented.png
    [[ -s $CAPTURED ]] ||
        fail "capture ${args[*]} wrote no $CAPTURED: $(cat "captures/$name.log")"
}

# Compares the grid of NAME.png with EXPECTED (stretched to its size with --stretch);
# the numbers go to NAME-grid.txt and a picture of the difference to NAME-diff.png.
# Status 0: the grids match; 1: they differ; 2: the pictures cannot be compared (one is
# missing or unreadable, their sizes differ, or one shows too little grid).
grid_matches() {
    local stretch=()
    [[ $1 == --stretch ]] && stretch=(--stretch) && shift
    "$X11PROBE" grid "${stretch[@]}" "$1.png" "$2" "$1-diff.png" >"$1-grid.txt"
}

# Takes NAME.png until its grid matches EXPECTED, for up to 10 s (the program may still
# be catching up with a key or a resize). Extra first argument: --stretch.
expect_grid() {
    local stretch=()
    [[ $1 == --stretch ]] && stretch=(--stretch) && shift
    local name=$1 expected=$2 tries=50
    : >"$name-grid.txt"
    : >"$name-grid.err"
    while ((tries-- > 0)); do
        # What the last try said is kept for the failure, said once.
        if screenshot "$name" 2>"$name-shot.txt" &&
            grid_matches "${stretch[@]}" "$name" "$expected" 2>"$name-grid.err"; then
            return 0
        fi
        sleep 0.2
    done
    fail "the grid in $name.png differs from $expected:" \
        "$(cat "$name-shot.txt" "$name-grid.err") $(tr '\n' ' ' <"$name-grid.txt")" \
        "(the difference: $PWD/$name-diff.png)"
}

# NAME.png, already taken, must show another grid than EXPECTED: the comparison tells
# views apart. Pictures that cannot be compared at all prove nothing and fail.
expect_grid_differs() {
    local stretch=() rc=0
    [[ $1 == --stretch ]] && stretch=(--stretch) && shift
    grid_matches "${stretch[@]}" "$1" "$2" 2>"$1-grid.err" || rc=$?
    case $rc in
    1) ;;
    0) fail "$1.png matches $2 too: $(tr '\n' ' ' <"$1-grid.txt")" ;;
    *) fail "$1.png and $2 cannot be compared (status $rc): $(cat "$1-grid.err")" \
        "$(tr '\n' ' ' <"$1-grid.txt")" ;;
    esac
}

# Up, Up, Page Up in the focused window: the eye moves as the capture's does for the same
# keys, away from START. CAPTURE is the function that takes the capture's picture, into
# the variable named PICTURE; EXPECT (default expect_grid) takes the window's picture
# until it matches, with expect_grid's arguments. MOVED: the capture's moved picture.
#   expect_keys_move_view CAPTURE PICTURE START [EXPECT]
expect_keys_move_view() {
    local capture=$1 picture=$2 start=$3 expect=${4:-expect_grid}
    xdotool key --delay 30 Up Up Page_Up
    "$capture" moved "" up,up,pageup
    MOVED=${!picture}
    "$expect" --stretch moved "$MOVED"
    expect_grid_differs --stretch moved "$start"
    note "the keys moved the view as the capture's"
}

# With the view at Up, Up, Page Up (MOVED, the picture the capture has of it): the arrows
# with Alt held are system keys, which move nothing, and with Num Lock off (as Xvfb
# starts) the keypad's 2 and 8 are Down and Up. CAPTURE is the function that takes the
# capture's picture, into the variable named PICTURE. The view ends at MOVED again.
#   expect_alt_and_keypad_keys CAPTURE PICTURE MOVED
expect_alt_and_keypad_keys() {
    local capture=$1 picture=$2 moved=$3
    # After Alt+Up twice and Page Down the view is that of Up, Up alone.
    xdotool key --delay 30 alt+Up alt+Up Next
    "$capture" alt-up "" up,up
    expect_grid --stretch alt-up "${!picture}"
    xdotool key Prior
    expect_grid --stretch moved-again "$moved"
    note "Alt with the arrows moved nothing"
    xdotool key KP_Down
    "$capture" keypad-down "" up,pageup
    expect_grid --stretch keypad-down "${!picture}"
    xdotool key KP_Up
    expect_grid --stretch keypad-up "$moved"
    note "the keypad's arrows moved the view as the arrows do"
}

# Waits up to SECONDS for the program to end and checks its exit code.
expect_exit() {
    local code=$1 seconds=$2 tries rc start=$EPOCHREALTIME
    tries=$((seconds * 20))
    while running "$PROGRAM_PID"; do
        ((--tries > 0)) || fail "the program still runs ${seconds} s after being asked to close"
        sleep 0.05
    done
    wait "$PROGRAM_PID" && rc=0 || rc=$?
    [[ $rc -eq $code ]] ||
        fail "the program exited with $rc, not $code; stderr: $(tail -n 20 program.err)"
    note "exit code $rc after $(((${EPOCHREALTIME/./} - ${start/./}) / 1000)) ms"
}

# Alt+F4, the window menu's Close, in a program started for it (with start_program's
# environment changes, if any): exit code 0 within SECONDS.
#   expect_alt_f4_closes SECONDS [NAME=VALUE...]
expect_alt_f4_closes() {
    start_program "${@:2}"
    find_window
    focus_window
    xdotool key alt+F4
    expect_exit 0 "$1"
    note "Alt+F4: exit code 0"
}

# FILE holds one line, and PATTERN (grep -Ei), if given, finds it: a report such as a
# program that cannot go on prints. WHERE names the case in the failure.
expect_one_line() {
    local where=$1 file=$2 pattern=${3:-}
    [[ $(wc -l <"$file") -eq 1 ]] || fail "$where: stderr is not one line:"$'\n'"$(cat "$file")"
    [[ -z $pattern ]] || grep -qiE -- "$pattern" "$file" ||
        fail "$where: stderr does not say '$pattern': $(cat "$file")"
}

# Runs COMMAND... (for at most 60 s) as a start that must fail: exit code 1, nothing on
# stdout and one line on stderr, which PATTERN (grep -Ei), if not empty, finds. WHERE
# names the case; NAME.out and NAME.err keep what it printed.
#   expect_start_failure WHERE NAME PATTERN COMMAND...
expect_start_failure() {
    local where=$1 name=$2 pattern=$3 rc=0
    shift 3
    timeout 60 "$@" >"$name.out" 2>"$name.err" || rc=$?
    ((rc == 1)) || fail "$where: exit code $rc, not 1; stderr: $(cat "$name.err")"
    [[ ! -s $name.out ]] || fail "$where: printed on stdout: $(cat "$name.out")"
    expect_one_line "$where" "$name.err" "$pattern"
    note "$where: exit code 1, stderr: $(cat "$name.err")"
}

# Waits up to SECONDS for the program to end, looking every 10 ms, and fails only when
# it still runs then. EXIT_RC is its exit code (128 + n when signal n ended it), EXIT_MS
# how long it took.
await_exit() {
    local seconds=$1 start=$EPOCHREALTIME tries
    tries=$((seconds * 100))
    while running "$PROGRAM_PID"; do
        ((--tries > 0)) || fail "the program still runs ${seconds} s later"
        sleep 0.01
    done
    EXIT_MS=$(ms_since "$start")
    wait "$PROGRAM_PID" && EXIT_RC=0 || EXIT_RC=$?
}

# Whether PROGRAM_PID runs the program's binary yet, rather than the shell or env that
# start it.
runs_program() {
    [[ /proc/$PROGRAM_PID/exe -ef $WIRELETTER ]]
}

# Whether the program has its own handler for signal number $1 in place yet (the shell
# that starts it has handlers of its own until it runs the program's binary).
catches_signal() {
    local line mask
    runs_program || return 1
    while read -r line; do
        if [[ $line == SigCgt:* ]]; then
            mask=${line#SigCgt:}
            (((0x${mask//[[:space:]]/} >> ($1 - 1)) & 1))
            return
        fi
    done <"/proc/$PROGRAM_PID/status" 2>/dev/null
    return 1
}

# WINDOW: a visible window with the program's title, if there is one now.
window_visible() {
    WINDOW=$(xdotool search --onlyvisible --name "^$E2E_TITLE\$" 2>/dev/null | head -n 1) || true
    [[ -n $WINDOW ]]
}

# PIC_W/H and, for each of green, yellow and red, an array of count left top right bottom,
# counted by hue; PIC_OTHER the pixels of no hue of the demo's, PIC_BLENDED those of its
# hues that are not its exact colours (0 where the tool does not count them). STATS_TOOL,
# when set, is the program that counts them (default: x11probe).
read_stats() {
    local out name rest
    out=$("${STATS_TOOL:-$X11PROBE}" stats "$1.png") || fail "cannot read $1.png"
    PIC_OTHER=-1 PIC_BLENDED=0
    while read -r name rest; do
        case $name in
        size) read -r PIC_W PIC_H <<<"$rest" ;;
        green) read -ra GREEN <<<"$rest" ;;
        yellow) read -ra YELLOW <<<"$rest" ;;
        red) read -ra RED <<<"$rest" ;;
        other) PIC_OTHER=$rest ;;
        blended) PIC_BLENDED=$rest ;;
        esac
    done <<<"$out"
}

check() {
    local what=$1
    shift
    "$@" || fail "$PICTURE: $what ($(stats_summary))"
}

stats_summary() {
    echo "size ${PIC_W}x$PIC_H, green ${GREEN[*]}, yellow ${YELLOW[*]}, red ${RED[*]}," \
        "other $PIC_OTHER, blended $PIC_BLENDED"
}

# NAME.png fills its W x H: the grid reaches both sides and crosses the middle row. Its
# pixels are the demo's colours, filtered (blends of them) only where W x H is not the
# back buffer's size.
check_fills() {
    PICTURE=$1.png
    read_stats "$1"
    check "not ${2}x$3" test "$PIC_W" -eq "$2" -a "$PIC_H" -eq "$3"
    check "no grid from side to side" \
        test "${GREEN[1]}" -le $((PIC_W / 100)) -a "${GREEN[3]}" -ge $((PIC_W - 1 - PIC_W / 100))
    check "no grid across the middle" \
        test "${GREEN[2]}" -lt $((PIC_H / 2)) -a "${GREEN[4]}" -gt $((PIC_H / 2))
    check "colours other than the grid's, the letter's and black" test "$PIC_OTHER" -eq 0
    [[ ${2}x$3 != "$E2E_BACK_BUFFER" ]] ||
        check "blends in a picture shown at the back buffer's size" test "$PIC_BLENDED" -eq 0
}

# NAME.png of W x H shows the scene of the first frames: the grid across the picture
# and below the horizon, the letter standing on the centre, the red box in its stem.
check_picture() {
    check_fills "$@"
    local area=$((PIC_W * PIC_H))
    check "grid too small or too large" \
        test "${GREEN[0]}" -ge $((area / 50)) -a "${GREEN[0]}" -le $((area * 2 / 5))
    check "letter's yellow too small" test "${YELLOW[0]}" -ge $((area / 2000))
    check "no red box, or more red than yellow" \
        test "${RED[0]}" -gt 0 -a "${RED[0]}" -lt "${YELLOW[0]}"
    check "letter not on the centre column" \
        test "${YELLOW[1]}" -le $((PIC_W / 2)) -a "${YELLOW[3]}" -ge $((PIC_W / 2))
    check "letter's foot not near the centre row" \
        test "${YELLOW[4]}" -ge $((PIC_H * 2 / 5)) -a "${YELLOW[4]}" -le $((PIC_H * 3 / 5))
    check "letter not above its foot" test "${YELLOW[2]}" -lt $((PIC_H * 2 / 5))
    check "red box not between the yellow boxes" \
        test "${RED[2]}" -gt "${YELLOW[2]}" -a "${RED[4]}" -lt "${YELLOW[4]}"
}
