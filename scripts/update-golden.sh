#!/usr/bin/env bash
# Redraws the golden frames of tests/golden/cases.txt with the capture, after a
# deliberate change to what the program draws. Look at every new image before keeping it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target capture
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

while read -r name frame arguments; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    # shellcheck disable=SC2086 # the arguments are words of the case line
    build/release/tools/capture $arguments --write "$frame" --out "$work/$name"
    printf -v shot 'frame-%04d' "$frame"
    cp "$work/$name/$shot.png" "tests/golden/$name.png"
    if [[ -f "$work/$name/$shot-presented.png" ]]; then
        cp "$work/$name/$shot-presented.png" "tests/golden/$name-presented.png"
    fi
    echo "tests/golden/$name.png"
done < tests/golden/cases.txt

echo
echo "Look at each new image (and git diff --stat tests/golden) before you commit them."
