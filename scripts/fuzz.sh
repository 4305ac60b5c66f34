#!/usr/bin/env bash
# Builds the device fuzzer with clang (build/fuzz) and runs it for a bounded time on a
# copy of the committed corpus, so the repository is left as it was; then prints how
# many inputs it executed. With --merge it adds to tests/fuzz/corpus the inputs of the
# run that reach code the corpus does not (libFuzzer's set-cover merge).
#
#     bash scripts/fuzz.sh [SECONDS] [--merge]       (SECONDS defaults to 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
merge=false
for argument in "$@"; do
    case "$argument" in
    --merge) merge=true ;;
    *[!0-9]* | "") echo "usage: bash scripts/fuzz.sh [SECONDS] [--merge]" >&2; exit 2 ;;
    *) seconds="$argument" ;;
    esac
done
for tool in clang clang++; do
    command -v "$tool" >/dev/null 2>&1 || { echo "fuzz.sh needs $tool (bash scripts/setup.sh --test)" >&2; exit 1; }
done

build=build/fuzz # the fuzz preset's tree (CMakePresets.json)
echo "fuzz.sh: building the fuzzer in $build"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null
fuzzer="$build/tests/fuzz/device_fuzzer"

run="$build/fuzz-run"
rm -rf "$run"
mkdir -p "$run/corpus" "$run/artifacts"
cp tests/fuzz/corpus/* "$run/corpus/"

export SDL_VIDEODRIVER=dummy
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$run/artifacts/" "$run/corpus" >"$run/log.txt" 2>&1 &
fuzzing=$!
trap 'kill "$fuzzing" 2>/dev/null || true' EXIT
# Every 5 s: how far the run is, from libFuzzer's last status line ("#RUNS ... cov: N").
started=$SECONDS
while kill -0 "$fuzzing" 2>/dev/null; do
    sleep 1
    elapsed=$((SECONDS - started))
    if ((elapsed % 5 == 0 && elapsed < seconds)); then
        last=$(grep -E '^#[0-9]+' "$run/log.txt" | tail -n 1 || true)
        runs=${last%%[!#0-9]*}
        coverage=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
        echo "fuzzing: ${elapsed} of ${seconds} s, ${runs#\#} inputs run, ${coverage:-?} edges covered"
    fi
done
wait "$fuzzing" || status=$?
trap - EXIT

executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log.txt" | tail -n 1)
if ((status != 0)); then
    tail -n 60 "$run/log.txt" >&2
    echo "fuzzing failed (exit $status); the input is in $run/artifacts/" >&2
    exit "$status"
fi
echo "fuzzing executions: ${executions:-unknown} in ${seconds} s ($(ls "$run/corpus" | wc -l) inputs in the run's corpus)"

if $merge; then
    # Into a copy of the committed corpus, so its seeds stay, and only a small set of the
    # run's inputs that reach edges the corpus does not joins them (edges alone, no hit
    # counts, keep the corpus small).
    merged="$run/merged"
    cp -r tests/fuzz/corpus "$merged"
    "$fuzzer" -set_cover_merge=1 -use_counters=0 "$merged" "$run/corpus" >"$run/merge.txt" 2>&1
    rm -f tests/fuzz/corpus/*
    cp "$merged"/* tests/fuzz/corpus/
    echo "tests/fuzz/corpus: $(ls tests/fuzz/corpus | wc -l) inputs, $(du -sb tests/fuzz/corpus | cut -f1) bytes"
fi
