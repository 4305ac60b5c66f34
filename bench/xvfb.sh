# Sourced by the benchmark scripts. start_xvfb starts an Xvfb (1920 x 1440) on a free
# display (-displayfd: it writes the number once it listens) and sets DISPLAY and
# XSERVER_PID; start_openbox starts openbox on DISPLAY and waits until it manages the
# screen. Whatever is started goes into `pids`, temporary files into `temporary`;
# stop_all stops the processes, last started first, and removes the files.

pids=()
temporary=()
stop_all() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    pids=()
    ((${#temporary[@]} == 0)) || rm -f "${temporary[@]}"
    temporary=()
}

start_xvfb() {
    local file log
    file=$(mktemp)
    log=$(mktemp)
    temporary+=("$file" "$log")
    Xvfb -displayfd 3 -screen 0 1920x1440x24 -nolisten tcp 3>"$file" 2>"$log" &
    XSERVER_PID=$!
    pids+=("$XSERVER_PID")
    for ((i = 0; i < 100; i++)); do
        [[ -s "$file" ]] && break
        kill -0 "$XSERVER_PID" 2>/dev/null || { cat "$log" >&2; exit 1; }
        sleep 0.1
    done
    [[ -s "$file" ]] || { echo "${0##*/}: Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$file")"
    rm -f "$file" "$log"
}

start_openbox() {
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    for ((i = 0; i < 100; i++)); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    echo "${0##*/}: openbox did not start managing the screen" >&2
    exit 1
}
