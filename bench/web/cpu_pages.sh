#!/usr/bin/env bash
# Two builds of the page in headless Chromium watched in turn, SECONDS (10) each, ROUNDS (4)
# times over, so that the machine's moments fall on both alike: the CPU of all of the
# browser's processes in % of one core, and the frames a second (bench/web/cpu.mjs).
#   cpu_pages.sh A_HTML B_HTML [SECONDS [ROUNDS]]
set -euo pipefail
a=$1 b=$2 seconds=${3:-10} rounds=${4:-4}
here=$(dirname "$0")
for ((round = 1; round <= rounds; round++)); do
    echo "round $round: A $(node "$here/cpu.mjs" page "$a" "$seconds")"
    echo "round $round: B $(node "$here/cpu.mjs" page "$b" "$seconds")"
done
