#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in a warnings-as-errors
# build and in an AddressSanitizer + UndefinedBehaviorSanitizer build. Then checks the
# formatting and runs the fuzzer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --test
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

echo "== build and test (warnings are errors)"
cmake -S . -B build/ci -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIRELETTER_WERROR=ON >/dev/null
cmake --build build/ci -j"$jobs"
ctest --test-dir build/ci --output-on-failure -j"$jobs"

echo "== build and test (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DWIRELETTER_WERROR=ON \
    -DWIRELETTER_SANITIZE=ON -DWIRELETTER_BENCH=OFF >/dev/null
cmake --build build/asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    ctest --test-dir build/asan --output-on-failure -j"$jobs"

echo "== formatting"
bash scripts/format.sh --check

if [[ -f scripts/fuzz.sh ]]; then
    echo "== fuzzing (bounded)"
    bash scripts/fuzz.sh
fi
