#!/usr/bin/env bash
# The .exe as a Windows user gets it: a PE32+ GUI-subsystem program whose imports are
# user32.dll, d3d9.dll and system DLLs only (the C and C++ runtimes are linked in; D3DX 9,
# which Windows does not ship, is loaded at start where it is there), and the zip that
# holds it with its text for Windows users.
#   exe_test.sh EXE ZIP OBJDUMP VERSION
set -euo pipefail
[[ $# -eq 4 ]] || { echo "usage: $0 EXE ZIP OBJDUMP VERSION" >&2; exit 2; }
exe=$1 zip=$2 objdump=$3 project_version=$4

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
if printf '%s\n' "${dlls[@]}" | grep -qx d3dx9_43.dll; then
    fail "$exe imports d3dx9_43.dll: without the DirectX runtime it would not start"
fi
for needed in user32.dll d3d9.dll; do
    printf '%s\n' "${dlls[@]}" | grep -qx "$needed" || fail "$exe does not import $needed"
done
# What every Windows has: not d3dx9_43.dll, which only the DirectX runtime adds.
system='^(kernel32|user32|gdi32|advapi32|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+|d3d9)\.dll$'
for dll in "${dlls[@]}"; do
    [[ $dll =~ $system ]] || fail "$exe needs $dll, which Windows does not have"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Its resources (icoutils' wrestool reads them): the icon at the sizes Windows asks for,
# the version information with the program's name and version, and the manifest.
icon=$(mktemp)
trap 'rm -rf "$work" "$icon"' EXIT
wrestool -x --type=14 "$exe" -o "$icon" 2>/dev/null || fail "$exe has no icon"
sizes=$(icotool -l "$icon" | sed -n 's/.*--width=\([0-9]*\) --height=\1 .*/\1/p' |
    sort -n | tr '\n' ' ')
[[ $sizes == "16 24 32 48 64 128 256 " ]] || fail "the icon's sizes are $sizes"
version=$(wrestool -x --raw --type=16 "$exe" | iconv -f UTF-16LE -t UTF-8 | tr -c '[:print:]' ' ')
for value in 'ProductName +Our Direct3D Program' "ProductVersion +$project_version" \
    "FileVersion +$project_version" 'OriginalFilename +wireletter.exe' 'MIT licence'; do
    grep -Eq "$value" <<<"$version" || fail "the version information lacks '$value': $version"
done
manifest=$(wrestool -x --raw --type=24 --name=1 "$exe")
for windows in 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 \
    1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
    grep -q "<supportedOS Id=\"{$windows}\"/>" <<<"$manifest" ||
        fail "the manifest does not name the Windows of $windows"
done
grep -q 'level="asInvoker"' <<<"$manifest" || fail "the manifest asks for other rights"
# DPI awareness stays undeclared: Windows scales the 800 x 600 window as a whole.
! grep -qi 'dpiAware' <<<"$manifest" || fail "the manifest declares DPI awareness"
echo "-- resources: icon of ${sizes% } pixels, version $project_version, manifest"
(cd "$work" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
listed=$(cd "$work" && find . -type f | sort | tr '\n' ' ')
[[ $listed == "./LICENSE.txt ./README.txt ./wireletter.exe " ]] || fail "$zip holds $listed"
cmp -s "$work/wireletter.exe" "$exe" || fail "the .exe in $zip is not the one built"

# The texts, read in Notepad: every line ends in CR LF.
for text in README.txt LICENSE.txt; do
    lines=$(wc -l <"$work/$text")
    crlf=$(grep -c $'\r$' "$work/$text" || true)
    ((lines > 0 && crlf == lines)) || fail "$text: $crlf of its $lines lines end in CR LF"
    [[ $(tail -c 2 "$work/$text" | od -An -c | tr -d ' ') == '\r\n' ]] ||
        fail "$text does not end in CR LF"
done
# What a user of a fresh Windows needs to know, and the licence.
readme=$(tr -d '\r' <"$work/README.txt")
for said in 'd3dx9_43.dll' '64-bit' 'SmartScreen' 'graphics driver' '3-D acceleration' \
    'MIT licence' 'LICENSE.txt' 'Version [0-9]+\.[0-9]+\.[0-9]+'; do
    grep -Eq "$said" <<<"$readme" || fail "README.txt does not say '$said'"
done
grep -q '^MIT License' "$work/LICENSE.txt" || fail "LICENSE.txt is not the MIT licence"
echo "-- $zip: wireletter.exe, README.txt and LICENSE.txt, with CR LF line ends"
