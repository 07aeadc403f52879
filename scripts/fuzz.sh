#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for
# SUGARPLUM_FUZZ_SECONDS seconds (default 5) from its seed corpus in fuzz/corpus.
# Inputs found new are kept in build-fuzz/corpus-NAME for the next run; a crash stops the
# script with its input in build-fuzz/crashes.
# The script fuzzer plays on the assets of build-test (scripts/test.sh builds them).
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS="${JOBS:-$(nproc)}"
SECONDS_EACH="${SUGARPLUM_FUZZ_SECONDS:-5}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSUGARPLUM_FUZZ=ON -DSUGARPLUM_TESTS=OFF -DSUGARPLUM_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$JOBS" --target fuzz_script fuzz_particles fuzz_store

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p build-fuzz/crashes
for name in script particles store; do
    corpus="build-fuzz/corpus-$name"
    mkdir -p "$corpus"
    dict=()
    [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
    echo "fuzz: $name for ${SECONDS_EACH}s"
    # Output goes to a log: libFuzzer reports every new input.
    if ! "build-fuzz/fuzz/fuzz_$name" -max_total_time="$SECONDS_EACH" -timeout=20 \
            -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
            -artifact_prefix="build-fuzz/crashes/$name-" \
            "$corpus" "fuzz/corpus/$name" >"build-fuzz/fuzz-$name.log" 2>&1; then
        tail -60 "build-fuzz/fuzz-$name.log"
        echo "fuzz: $name found a fault; its input is in build-fuzz/crashes" >&2
        exit 1
    fi
    grep -E "^stat::number_of_executed_units|^Done" "build-fuzz/fuzz-$name.log" || true
done
