#!/usr/bin/env bash
# Builds the program for the browser: installs emscripten when it is missing (Debian
# packages, as setup.sh does), then builds build/web/wireletter.html, one file with the
# WebAssembly inside that runs when opened straight from disk, and build/web/site/ with the
# same program as wireletter.html, wireletter.js and wireletter.wasm to be served
# (bash scripts/serve-web.sh).
#   bash scripts/build-web.sh [--werror] [--tests] [--bench] [--dir DIR]
# --werror makes warnings errors, --tests also builds the programs the web tests run under
# node, --bench the benchmark's (the hot frame), --dir builds in DIR instead. Jobs: as CMAKE_BUILD_PARALLEL_LEVEL says, else one per
# processor.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 [--werror] [--tests] [--bench] [--dir DIR]" >&2
    exit 2
}

werror=OFF tests=OFF bench=OFF dir=build/web
while (($#)); do
    case $1 in
    --werror) werror=ON ;;
    --tests) tests=ON ;;
    --bench) bench=ON ;;
    --dir)
        (($# > 1)) || usage
        dir=$2
        shift
        ;;
    *) usage ;;
    esac
    shift
done

bash scripts/setup.sh --web
# emcc's JavaScript optimizer needs Debian's acorn, which node finds only here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The web preset (CMakePresets.json), in DIR; emcmake adds emscripten's toolchain.
emcmake cmake --preset web -B "$dir" -DWIRELETTER_TESTS="$tests" -DWIRELETTER_BENCH="$bench" \
    -DWIRELETTER_WERROR="$werror" >/dev/null
cmake --build "$dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
echo "Built $dir/wireletter.html (open it in a browser) and $dir/site/"
