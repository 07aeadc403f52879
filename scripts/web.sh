#!/usr/bin/env bash
# Installs what is missing, builds the web version and serves it on 127.0.0.1 for a browser.
# PORT chooses the port (8080).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh web
scripts/build-web.sh
port="${PORT:-8080}"
echo "web: the game is at http://127.0.0.1:$port/ (Ctrl-C stops the server)"
# Hands out the precompressed copies (brotli, gzip) the browser accepts.
exec python3 web/serve.py build-web/site --port "$port"
