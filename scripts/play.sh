#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window.
# Arguments are passed to the game (for example --stats, or --store PATH).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUGARPLUM_TESTS=OFF -DSUGARPLUM_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)"
exec build/sugarplum "$@"
