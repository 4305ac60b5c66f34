#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in a warnings-as-errors
# build (the ci preset of CMakePresets.json, build/ci) and in an AddressSanitizer +
# UndefinedBehaviorSanitizer build (the sanitizers preset, build/asan). Then checks the
# formatting and runs the fuzzer for a bounded time. Each part is named as it starts and
# timed as it ends; a summary of the times ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
times=()

# Runs PART's command, then says how long it took; a failing part ends the run.
part() {
    local name=$1 start=$SECONDS rc=0
    shift
    echo "== $name"
    "$@" || rc=$?
    if ((rc != 0)); then
        echo "== $name failed after $((SECONDS - start)) s (exit $rc)" >&2
        exit "$rc"
    fi
    echo "== $name: $((SECONDS - start)) s"
    times+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
}

# The tests of PRESET's tree, with a folder of this run's own for their temporary files,
# removed after.
run_tests() {
    local preset=$1 tree=$2 rc=0 scratch
    scratch=$(mktemp -d "$PWD/$tree/test-run.XXXXXX")
    TMPDIR=$scratch TEST_TMPDIR=$scratch ctest --preset "$preset" -j"$jobs" || rc=$?
    rm -rf "$scratch"
    return "$rc"
}

part "install what is missing" bash scripts/setup.sh --test
part "configure and build (warnings are errors)" \
    sh -c 'cmake --preset ci >/dev/null && cmake --build --preset ci -j"$1"' - "$jobs"
part "test (warnings are errors)" run_tests ci build/ci
part "configure and build (AddressSanitizer + UndefinedBehaviorSanitizer)" \
    sh -c 'cmake --preset sanitizers >/dev/null && cmake --build --preset sanitizers -j"$1"' - "$jobs"
part "test (AddressSanitizer + UndefinedBehaviorSanitizer)" run_tests sanitizers build/asan
part "formatting" bash scripts/format.sh --check
part "fuzzing (bounded)" bash scripts/fuzz.sh

echo "== every part passed:"
printf '%s\n' "${times[@]}"
echo "$(printf '%5d s' "$SECONDS")  in all"
