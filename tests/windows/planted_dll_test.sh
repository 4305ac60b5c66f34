#!/usr/bin/env bash
# A d3dx9_43.dll planted beside the .exe (one in a downloads folder, say) is never loaded:
# the program loads D3DX from the system folder only. The runtime's load order is left at
# its default, which takes a DLL from the program's own folder first. The planted DLL
# leaves a mark beside itself when any process loads it; the runtime's rundll32 loading it
# by its path first shows that it does. The program loads D3DX before WinMain, so a start
# without a display (the window cannot be made: exit code 1) is enough.
#   planted_dll_test.sh EXE PLANTED_DLL PREFIX
set -euo pipefail
source "$(dirname "$0")/wine.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[[ $# -eq 3 ]] || fail "usage: $0 EXE PLANTED_DLL PREFIX"
exe=$1 planted=$2 prefix=$3
[[ -f $exe && -f $planted ]] || fail "no $exe or $planted: the cross build makes them"
[[ -d $prefix ]] || fail "no prefix $prefix: the windows_prefix test makes it"
wine_environment "$prefix"
trap wine_stop EXIT

folder=$PWD/downloads
rm -rf "$folder"
mkdir -p "$folder"
cp "$exe" "$folder/wireletter.exe"
cp "$planted" "$folder/d3dx9_43.dll"
mark=$folder/d3dx9_43.loaded

# rundll32 finds no entry point in it and says so; the load is what counts.
(cd "$folder" && wine_run rundll32 "$folder/d3dx9_43.dll,none" >rundll32.log 2>&1) || true
[[ -f $mark ]] || fail "the planted DLL left no mark when rundll32 loaded it: the test sees nothing"
rm -f "$mark"
echo "-- the planted DLL leaves its mark when loaded"

rc=0
(cd "$folder" && wine_run wireletter.exe >program.out 2>program.err) || rc=$?
((rc == 1)) || fail "without a display the program ended with $rc, not 1: $(cat "$folder/program.err")"
[[ ! -f $mark ]] || fail "the program loaded the d3dx9_43.dll beside it"
echo "-- the program started beside a planted d3dx9_43.dll and never loaded it (exit code 1: no display)"
