#!/usr/bin/env bash
# Cross-builds the Windows program on Linux: installs the mingw-w64 toolchain when it is
# missing (Debian packages, as setup.sh does), then builds build/windows/wireletter.exe
# and build/windows/wireletter-windows.zip (the .exe and a text for Windows users).
#   bash scripts/build-windows.sh [--werror]
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
case "${1:-}" in
"") ;;
--werror) werror=ON ;;
*)
    echo "usage: $0 [--werror]" >&2
    exit 2
    ;;
esac

bash scripts/setup.sh --windows
cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DWIRELETTER_TESTS=OFF -DWIRELETTER_WERROR="$werror" >/dev/null
cmake --build build/windows -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
echo "Built build/windows/wireletter.exe and build/windows/wireletter-windows.zip"
