#!/usr/bin/env bash
# Draws the program's icons from its own frame: the capture tool's back buffer at angle
# 20 with the eye three units nearer, and from it the 256 x 256 square around the letter,
# cut out pixel for pixel. Each smaller size is that square scaled down with the letter's
# strokes widened first, in proportion, so that they stay about a pixel and a half wide
# and the letter reads even at 16 x 16 (a plain downscale leaves it a faint smudge); the
# grid behind it is scaled down as it is. Writes packaging/icons/wireletter-SIZE.png for
# the hicolor sizes a desktop uses and packaging/wireletter.ico, the same set for the
# Windows .exe (the 256 one PNG-compressed, the others as bitmaps, as Windows reads
# them). Run it after a deliberate change to the picture, and look at every icon before
# committing them.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/demo-tree.sh
demo_tree_capture
demo_tree_build scene_files
# The scene's colours (SCENE_GRID and the rest), written by the build from the program's.
source "$DEMO_TREE/tests/support/scene.sh"
work=$CAPTURE_WORK
magick=/usr/bin/convert # ImageMagick's, not whatever else is called convert on PATH
# No time stamps or other metadata: the same frame gives the same files.
plain=(-strip -define "png:exclude-chunk=date,time")

SDL_VIDEODRIVER=dummy "$DEMO_TREE/tools/capture" --frames 21 --keys 1:pageup,pageup,pageup \
    --out "$work" >/dev/null
"$magick" "$work/frame-0021.png" -crop 256x256+314+76 +repage "$work/square.png"
# The letter (its boxes and its spinning box) alone on transparency, and the grid alone
# on black.
colour() { printf '#%06X' "$1"; }
"$magick" "$work/square.png" -fuzz 30% -transparent "$(colour "$SCENE_GRID")" -fuzz 10% \
    -transparent "$(colour "$SCENE_BACKGROUND")" "$work/letter.png"
"$magick" "$work/square.png" -fuzz 30% -fill "$(colour "$SCENE_BACKGROUND")" \
    -opaque "$(colour "$SCENE_BOX")" -opaque "$(colour "$SCENE_SPINNING_BOX")" "$work/grid.png"

mkdir -p packaging/icons
sizes=(16 24 32 48 64 128)
for size in "${sizes[@]}"; do
    radius=$((256 / size / 2)) # strokes widened to about 256 / size pixels
    "$magick" "$work/grid.png" -filter Box -resize "${size}x$size" "$work/grid-$size.png"
    "$magick" "$work/letter.png" -channel RGBA -morphology Dilate "Disk:$radius" \
        -filter Box -resize "${size}x$size" "$work/letter-$size.png"
    "$magick" "$work/grid-$size.png" "$work/letter-$size.png" -compose over -composite \
        -alpha off "${plain[@]}" "PNG24:packaging/icons/wireletter-$size.png"
done
"$magick" "$work/square.png" -alpha off "${plain[@]}" PNG24:packaging/icons/wireletter-256.png

bitmaps=()
for size in "${sizes[@]}"; do
    bitmaps+=("packaging/icons/wireletter-$size.png")
done
icotool --create --output=packaging/wireletter.ico "${bitmaps[@]}" \
    --raw=packaging/icons/wireletter-256.png
ls packaging/icons/*.png packaging/wireletter.ico
