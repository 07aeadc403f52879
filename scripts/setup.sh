#!/usr/bin/env bash
# Installs what the build, the assets and the tests need, from Debian's packages.
# Safe to run again: only missing packages are installed. `setup.sh web` adds what the web
# version and its browser test need.
set -euo pipefail

PACKAGES=(
    build-essential cmake pkg-config git python3
    clang libclang-rt-14-dev
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libsqlite3-dev libpugixml-dev libgtest-dev libgmock-dev libbenchmark-dev
    librsvg2-bin sox libsox-fmt-mp3 lame imagemagick ffmpeg
    pocketsphinx pocketsphinx-en-us fluidsynth musescore-general-soundfont
    fonts-dejavu-core fonts-liberation2
    xvfb xauth xdotool x11-utils openbox clang-format
    fonts-comfortaa fonts-comic-neue fonts-open-sans
)

# The web version: Emscripten (its optimiser needs acorn), Chromium for the browser test and
# brotli for the precompressed page.
WEB_PACKAGES=(emscripten node-acorn chromium brotli)
if [ "${1:-}" = web ]; then
    PACKAGES+=("${WEB_PACKAGES[@]}")
fi

# The asset build's sound models (numpy), for the Python that runs the build.
install_python_packages() {
    local here
    here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    python3 -c "import numpy" 2>/dev/null ||
        python3 -m pip install --quiet --disable-pip-version-check -r "$here/assets/requirements.txt"
}

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    install_python_packages
    exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=()
elif command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
else
    echo "setup: these Debian packages are missing and I am neither root nor have sudo:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_python_packages
