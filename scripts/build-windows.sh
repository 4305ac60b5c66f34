#!/usr/bin/env bash
# Cross-builds the Windows program on Linux: installs the mingw-w64 toolchain when it is
# missing (Debian packages, as setup.sh does), then builds build/windows/wireletter.exe
# and build/windows/wireletter-windows.zip (the .exe and a text for Windows users).
#   bash scripts/build-windows.sh [--werror] [--tests] [--dir DIR]
# --werror makes warnings errors, --tests also builds the Windows test programs (the
# Windows tests of the Linux build do both), --dir builds in DIR instead. Jobs: as
# CMAKE_BUILD_PARALLEL_LEVEL says, else one per processor.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 [--werror] [--tests] [--dir DIR]" >&2
    exit 2
}

werror=OFF tests=OFF dir=build/windows
while (($#)); do
    case $1 in
    --werror) werror=ON ;;
    --tests) tests=ON ;;
    --dir)
        (($# > 1)) || usage
        dir=$2
        shift
        ;;
    *) usage ;;
    esac
    shift
done

if [[ $tests == ON ]]; then
    bash scripts/setup.sh --windows-tests
else
    bash scripts/setup.sh --windows
fi
# The windows preset (CMakePresets.json: the toolchain file, Release), in DIR.
cmake --preset windows -B "$dir" -DWIRELETTER_TESTS="$tests" -DWIRELETTER_WERROR="$werror" \
    >/dev/null
cmake --build "$dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
echo "Built $dir/wireletter.exe and $dir/wireletter-windows.zip"
