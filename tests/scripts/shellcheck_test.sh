#!/usr/bin/env bash
# Every shell script of the checkout (the committed ones and new ones not yet added; in a
# tree that is not a git checkout, those outside build trees), clean at shellcheck's
# warning level.
#   bash shellcheck_test.sh SOURCE_DIR
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 SOURCE_DIR" >&2; exit 2; }
cd "$1"
if ! command -v shellcheck >/dev/null; then
    echo "SKIPPED: shellcheck is not installed (bash scripts/setup.sh --test installs it)"
    exit 77
fi
if listed=$(git ls-files --cached --others --exclude-standard '*.sh' 2>/dev/null); then
    mapfile -t scripts <<<"$listed"
else
    mapfile -t scripts < <(find . -path './build*' -prune -o -name '*.sh' -type f -print | sort)
fi
((${#scripts[@]} > 0)) && [[ -n ${scripts[0]} ]] || { echo "FAIL: no shell scripts found" >&2; exit 1; }
if ! shellcheck --severity=warning "${scripts[@]}"; then
    echo "FAIL: shellcheck warns about the scripts above (shellcheck --severity=warning FILE" \
        "shows one file's)" >&2
    exit 1
fi
echo "-- ${#scripts[@]} scripts, no warning"
