#!/usr/bin/env bash
# Draws docs/turn.webp, the README's animation: one whole turn of the letter, the 360
# frames of angles 0 to 359 from the capture tool, as a lossless animated WebP that loops
# without a seam (the next frame would be angle 360, the first again). The frames last
# 17, 17 and 16 ms in turn, 60 a second as the program draws them on a 60 Hz display.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/demo-tree.sh
demo_tree_capture
work=$CAPTURE_WORK

SDL_VIDEODRIVER=dummy "$DEMO_TREE/tools/capture" --frames 360 --write all --out "$work" \
    >/dev/null
durations=(17 17 16)
frames=()
for ((k = 1; k <= 360; k++)); do
    printf -v frame '%s/frame-%04d.png' "$work" "$k"
    frames+=(-d "${durations[k % 3]}" "$frame")
done
# -min_size: the encoder tries its choices of sub-frame and keeps the smallest.
img2webp -loop 0 -min_size -lossless "${frames[@]}" -o docs/turn.webp
