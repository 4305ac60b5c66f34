#!/usr/bin/env bash
# The .exe as a Windows user gets it: a PE32+ GUI-subsystem program whose imports are
# user32.dll, d3d9.dll, d3dx9_43.dll and system DLLs only (the C and C++ runtimes are
# linked in), and the zip that holds it with its text for Windows users.
#   exe_test.sh EXE ZIP OBJDUMP
set -euo pipefail
[[ $# -eq 3 ]] || { echo "usage: $0 EXE ZIP OBJDUMP" >&2; exit 2; }
exe=$1 zip=$2 objdump=$3

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

headers=$("$objdump" -p "$exe") || fail "$objdump cannot read $exe"
grep -Eq '^Magic[[:space:]]+020b[[:space:]]+\(PE32\+\)' <<<"$headers" || fail "$exe is not PE32+"
grep -Eq '^Subsystem[[:space:]]+00000002[[:space:]]+\(Windows GUI\)' <<<"$headers" ||
    fail "$exe is not a GUI-subsystem program"

mapfile -t dlls < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]')
echo "-- imports: ${dlls[*]}"
for needed in user32.dll d3d9.dll d3dx9_43.dll; do
    printf '%s\n' "${dlls[@]}" | grep -qx "$needed" || fail "$exe does not import $needed"
done
# What every Windows has, and D3DX 9, which the DirectX runtime adds.
system='^(kernel32|user32|gdi32|advapi32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+|d3d9|d3dx9_43)\.dll$'
for dll in "${dlls[@]}"; do
    [[ $dll =~ $system ]] || fail "$exe needs $dll, which Windows does not have"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
listed=$(cd "$work" && find . -type f | sort | tr '\n' ' ')
[[ $listed == "./README.txt ./wireletter.exe " ]] || fail "$zip holds $listed"
cmp -s "$work/wireletter.exe" "$exe" || fail "the .exe in $zip is not the one built"
grep -q 'd3dx9_43.dll' "$work/README.txt" || fail "README.txt does not say what d3dx9_43.dll is"
echo "-- $zip: wireletter.exe and README.txt"
