#!/usr/bin/env bash
# The hot frame natively and in WebAssembly under node, timed in turns in the same run:
# ROUNDS turns (5), each the native build then the WebAssembly, each printing the median of
# its own rounds of FRAMES frames. Prints the median and the best of the turns for each, and
# their ratios (on a shared machine the best is what the code costs, the median what a
# frame met).
#   compare.sh NATIVE_HOT_FRAME WASM_HOT_FRAME_JS [ROUNDS [FRAMES]]
set -euo pipefail
native=$1 wasm=$2 rounds=${3:-5} frames=${4:-2000}
here=$(dirname "$0")
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
best() { sort -g | head -n1; }
native_times=() wasm_times=()
for ((turn = 1; turn <= rounds; turn++)); do
    native_times+=("$(SDL_VIDEODRIVER=dummy "$native" "$frames" 3)")
    wasm_times+=("$(node "$here/hot_frame.mjs" "$wasm" "$frames" 3)")
    echo "turn $turn: native ${native_times[-1]} us, WebAssembly ${wasm_times[-1]} us a frame"
done
for figure in median best; do
    n=$(printf '%s\n' "${native_times[@]}" | $figure)
    w=$(printf '%s\n' "${wasm_times[@]}" | $figure)
    echo "hot frame, camera still ($figure of $rounds turns): native $n us, WebAssembly under node $w us"
    awk -v n="$n" -v w="$w" -v f="$figure" \
        'BEGIN { printf "RATIO WebAssembly / native hot frame (%s): %.2f\n", f, w / n }'
done
