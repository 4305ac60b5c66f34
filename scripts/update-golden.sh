#!/usr/bin/env bash
# Redraws the golden frames of tests/golden/cases.txt with the capture, after a
# deliberate change to what the program draws, and the icons drawn from the frame
# (scripts/make-icon.sh), and lists each file as rewritten or unchanged. Look at every new
# image before keeping it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# The capture tool in the demo's own tree (the run preset).
source scripts/demo-tree.sh
tree=$DEMO_TREE
cmake --preset run >/dev/null
demo_tree_build capture >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each image the capture draws is copied over its golden frame; the list says which.
renew() {
    if cmp -s "$1" "$2"; then
        echo "  unchanged  $2"
    else
        cp "$1" "$2"
        echo "  rewritten  $2"
    fi
}

echo "The golden frames of tests/golden/cases.txt:"
while read -r name frame arguments; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    # shellcheck disable=SC2086 # the arguments are words of the case line
    "$tree/tools/capture" $arguments --write "$frame" --out "$work/$name" >/dev/null
    printf -v shot 'frame-%04d' "$frame"
    renew "$work/$name/$shot.png" "tests/golden/$name.png"
    if [[ -f "$work/$name/$shot-presented.png" ]]; then
        renew "$work/$name/$shot-presented.png" "tests/golden/$name-presented.png"
    fi
done < tests/golden/cases.txt

echo "The icons, drawn from the frame (scripts/make-icon.sh):"
icons=(packaging/icons/*.png packaging/wireletter.ico)
before=$(md5sum "${icons[@]}")
bash scripts/make-icon.sh >"$work/make-icon.log" 2>&1 || {
    cat "$work/make-icon.log" >&2
    exit 1
}
after=$(md5sum "${icons[@]}")
for icon in "${icons[@]}"; do
    if [[ $(grep " $icon\$" <<<"$before") == $(grep " $icon\$" <<<"$after") ]]; then
        echo "  unchanged  $icon"
    else
        echo "  rewritten  $icon"
    fi
done

echo
echo "Look at each new image (and git diff --stat tests/golden packaging) before you commit them."
