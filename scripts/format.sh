#!/usr/bin/env bash
# Formats the C++ sources with the project's .clang-format; --check only reports.
set -euo pipefail
cd "$(dirname "$0")/.."

# The checkout's sources, new ones not yet added included; in a tree that is not a git
# checkout, those outside build trees.
if listed=$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' 2>/dev/null); then
    mapfile -t files <<<"$listed"
else
    mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) \
        -type f -print | sort)
fi
if ((${#files[@]} == 0)) || [[ -z "${files[0]}" ]]; then
    echo "format.sh: no C++ sources found" >&2
    exit 1
fi
if [[ "${1:-}" == "--check" ]]; then
    clang-format --dry-run --Werror "${files[@]}" || {
        echo "The files above are not formatted as .clang-format says:" \
            "bash scripts/format.sh formats them." >&2
        exit 1
    }
else
    clang-format -i "${files[@]}"
fi
