#!/usr/bin/env bash
# Builds the web version (Emscripten) into build-web/site: the page, the game and its packed
# assets. Expects what `setup.sh web` installs.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian keeps the optimiser's node modules here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j "${JOBS:-$(nproc)}"
