#!/usr/bin/env bash
# Installs what is missing, builds the demo alone in a build tree of its own (see
# scripts/demo-tree.sh) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
source scripts/demo-tree.sh
demo_tree_build wireletter
exec "$DEMO_TREE/wireletter" "$@"
