#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh web
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DSUGARPLUM_SANITIZE=ON \
      -DSUGARPLUM_TESTS=ON -DSUGARPLUM_BENCH=ON >/dev/null
# JOBS lets several builds share one machine.
JOBS="${JOBS:-$(nproc)}"
cmake --build build-test -j "$JOBS"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Tests never open a window or a sound device.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir build-test --output-on-failure -j "$JOBS"

# The web version in headless Chromium, against the native game's screenshots.
JOBS="$JOBS" scripts/build-web.sh
if [ ! -d web/tests/node_modules ]; then
    (cd web/tests && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
SP_NATIVE_BINARY="$PWD/build-test/sugarplum" SP_WEB_SITE="$PWD/build-web/site" \
    node --test web/tests/

# The fuzz targets, a few seconds each (SUGARPLUM_FUZZ_SECONDS for longer runs).
JOBS="$JOBS" scripts/fuzz.sh
