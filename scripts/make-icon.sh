#!/usr/bin/env bash
# Draws the desktop icon, packaging/wireletter.png, from the program's own frame: the
# capture tool's back buffer at angle 20 with the eye three units nearer, and from it the
# 256 x 256 square around the letter, cut out pixel for pixel (webp's tools, lossless).
# Run it after a deliberate change to the picture, and look at the icon before committing.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/demo-tree.sh
demo_tree_capture
work=$CAPTURE_WORK

SDL_VIDEODRIVER=dummy "$DEMO_TREE/tools/capture" --frames 21 --keys 1:pageup,pageup,pageup \
    --out "$work" >/dev/null
cwebp -quiet -lossless -exact -crop 314 76 256 256 "$work/frame-0021.png" -o "$work/icon.webp"
dwebp -quiet "$work/icon.webp" -o packaging/wireletter.png
echo packaging/wireletter.png
