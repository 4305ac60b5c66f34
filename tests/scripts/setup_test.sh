#!/usr/bin/env bash
# What scripts/setup.sh installs for each of its uses, with apt-get and dpkg-query
# stood in for by fakes that record what they are asked (nothing is installed), and what
# it asks for on a system without apt-get, where pkg-config answers for the libraries.
# The program alone (--run, as scripts/run.sh asks) needs neither GoogleTest nor Google
# Benchmark nor libpng, so it must neither install nor demand them.
#   setup_test.sh SETUP_SH
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 SETUP_SH" >&2; exit 2; }
setup=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A fake COMMAND in DIR running BODY (sh).
fake() {
    printf '#!/bin/sh\n%s\n' "$3" >"$1/$2"
    chmod +x "$1/$2"
}

# Debian: nothing installed; apt-get writes the packages it is asked to install.
debian=$work/debian
mkdir -p "$debian"
fake "$debian" dpkg-query 'exit 1'
fake "$debian" apt-get "[ \"\$1\" = install ] && shift 4 && echo \"\$@\" >>$work/installed; exit 0"
fake "$debian" id 'echo 0'

installed_for() {
    rm -f "$work/installed"
    PATH=$debian:/usr/bin:/bin bash "$setup" "$@" >/dev/null || fail "setup.sh $* failed"
    tr ' ' '\n' <"$work/installed" | sort
}

run_packages=$(installed_for --run)
expected=$(printf '%s\n' cmake g++ make pkg-config libsdl2-dev libx11-dev libwayland-dev | sort)
[[ $run_packages == "$expected" ]] || fail "--run installs:"$'\n'"$run_packages"
echo "-- --run installs only: $(tr '\n' ' ' <<<"$run_packages")"
full=$(installed_for)
for package in libgtest-dev libbenchmark-dev libpng-dev cmake libsdl2-dev; do
    grep -qx "$package" <<<"$full" || fail "a full build does not install $package"
done
for package in lintian shellcheck; do
    grep -qx "$package" <<<"$(installed_for --test)" || fail "--test does not install $package"
done
for package in imagemagick icoutils libpng-dev; do
    grep -qx "$package" <<<"$(installed_for --assets)" || fail "--assets lacks $package"
done

# No apt-get: the build tools are there, pkg-config knows only the libraries in $HAVE.
plain=$work/plain
mkdir -p "$plain"
for tool in cmake c++ make; do
    fake "$plain" "$tool" 'exit 0'
done
fake "$plain" pkg-config 'for lib in $HAVE; do [ "$2" = "$lib" ] && exit 0; done; exit 1'

# The status and the names said missing, for USE with the libraries HAVE.
missing_for() {
    local rc=0
    HAVE=$2 PATH=$plain /bin/bash "$setup" $1 >/dev/null 2>"$work/said" || rc=$?
    echo "$rc $(sed -n 's/^  //p' "$work/said" | tr '\n' ' ')"
}

cases=(
    "--run|sdl2 x11 wayland-client|0 "
    "--run|x11 wayland-client|1 sdl2 (development files) "
    "|sdl2 x11 wayland-client|1 libpng (development files) gtest (development files) benchmark (development files) "
)
for entry in "${cases[@]}"; do
    IFS='|' read -r use have expected <<<"$entry"
    said=$(missing_for "$use" "$have")
    [[ $said == "$expected" ]] ||
        fail "no apt-get, setup.sh ${use:-(full)} with '$have': '$said', not '$expected'"
done
echo "-- without apt-get, --run asks only for the program's libraries"
