#!/usr/bin/env bash
# Serves the browser build's separate files (build/web/site: wireletter.html, .js and .wasm,
# made by scripts/build-web.sh) on 127.0.0.1 only, until stopped with Ctrl+C:
#   bash scripts/serve-web.sh [--port PORT] [--dir DIR]
# then open http://127.0.0.1:PORT/wireletter.html. PORT defaults to 8000; 0 takes a free one
# (the line "Serving HTTP on ... port N" says which). DIR is the build (default build/web).
set -euo pipefail
cd "$(dirname "$0")/.."

port=8000 dir=build/web
while (($#)); do
    case $1 in
    --port) port=${2:?--port needs a number}; shift ;;
    --dir) dir=${2:?--dir needs a directory}; shift ;;
    *) echo "usage: $0 [--port PORT] [--dir DIR]" >&2; exit 2 ;;
    esac
    shift
done
if [[ ! -f $dir/site/wireletter.wasm ]]; then
    echo "$dir/site has no program yet: bash scripts/build-web.sh makes it" >&2
    exit 1
fi
command -v python3 >/dev/null 2>&1 || { echo "serve-web.sh needs python3" >&2; exit 1; }
# python3's server knows .wasm as application/wasm, which the browser's streaming compile
# wants.
exec python3 -u -m http.server --bind 127.0.0.1 --directory "$dir/site" "$port"
