#!/usr/bin/env bash
# Installs what the program needs and is missing (not what only the tests and benchmarks
# need), builds the demo alone in a build tree of its own (see scripts/demo-tree.sh) and
# starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --run
source scripts/demo-tree.sh
demo_tree_build wireletter
exec "$DEMO_TREE/wireletter" "$@"
