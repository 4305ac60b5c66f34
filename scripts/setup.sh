#!/usr/bin/env bash
# Installs what the build needs as Debian packages through apt-get (with sudo when not
# root): with --run only what the program itself needs (scripts/run.sh), with --test what
# the tests need too, with --windows only the cross toolchain of the Windows build
# (--windows-tests: and GoogleTest's sources for its test programs), with --web only what
# the browser build needs (emscripten, and the acorn its optimizer runs on), with
# --web-tests that and the browser its tests drive (headless Chromium), with --assets what
# the scripts that draw the icons and the README's animation need. Elsewhere it names what
# is missing and stops.
set -euo pipefail

# The program: the compiler and build tools, SDL2 and the X11 and Wayland client libraries.
program_packages=(cmake g++ make pkg-config libsdl2-dev libx11-dev libwayland-dev)
# Every target of the build: the capture tool's libpng, GoogleTest, Google Benchmark.
build_packages=("${program_packages[@]}" libpng-dev libgtest-dev libgmock-dev libbenchmark-dev)
test_packages=(xvfb xauth xdotool openbox x11-utils x11-apps clang
               libclang-rt-14-dev clang-format libxdamage-dev shellcheck)
# The Wayland tests: Weston, the title bar SDL's windows get through libdecor, and the
# software GL that SDL's window surface on Wayland is drawn through.
test_packages+=(weston libdecor-0-plugin-1-cairo libgl1-mesa-dri libegl-mesa0)
# The Debian package's test: cpack's search for its dependencies, the desktop entry's check.
test_packages+=(dpkg-dev file desktop-file-utils lintian)
# The Windows build (cross toolchain), and for its tests GoogleTest's sources and the
# Windows runtime with the OpenGL and X libraries it only recommends but draws with.
windows_packages=(cmake make g++-mingw-w64-x86-64 mingw-w64-x86-64-dev)
windows_test_packages=(googletest wine64 icoutils libgl1-mesa-dri libglx-mesa0 libxrandr2 libxrender1
                       libxcursor1 libxi6 libxcomposite1 libxinerama1 libxxf86vm1)
# The browser build: emscripten brings its own clang, binaryen and node; the headless
# Chromium its tests drive, and python3, whose server serve-web.sh runs.
web_packages=(cmake make emscripten node-acorn)
web_test_packages=(chromium-headless-shell python3)
asset_packages=(webp imagemagick icoutils)

wanted=("${build_packages[@]}")
case "${1:-}" in
--run) wanted=("${program_packages[@]}") ;;
--test)
    wanted+=("${test_packages[@]}" "${windows_packages[@]}" "${windows_test_packages[@]}"
             "${web_packages[@]}" "${web_test_packages[@]}")
    ;;
--windows) wanted=("${windows_packages[@]}") ;;
--windows-tests) wanted=("${windows_packages[@]}" googletest) ;; # with GoogleTest's sources
--web) wanted=("${web_packages[@]}") ;;
--web-tests) wanted=("${web_packages[@]}" "${web_test_packages[@]}") ;;
--assets) wanted=("${program_packages[@]}" libpng-dev "${asset_packages[@]}") ;; # the capture
esac

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    # Not a Debian system: check by command and pkg-config name, and say what is missing.
    missing=()
    if [[ "${1:-}" == --windows* ]]; then
        for tool in cmake make x86_64-w64-mingw32-g++; do
            command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
        done
    elif [[ "${1:-}" == --web* ]]; then
        for tool in cmake make emcc emcmake node; do
            command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
        done
    else
        for tool in cmake c++ make pkg-config; do
            command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
        done
        libraries=(sdl2 x11 wayland-client)
        case "${1:-}" in
        --run) ;;
        --assets) libraries+=(libpng) ;;
        *) libraries+=(libpng gtest benchmark) ;;
        esac
        for lib in "${libraries[@]}"; do
            pkg-config --exists "$lib" 2>/dev/null || missing+=("$lib (development files)")
        done
    fi
    if [[ "${1:-}" == "--test" ]]; then
        for tool in Xvfb xdotool openbox xwininfo xwd clang clang-format weston shellcheck; do
            command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
        done
    fi
    if [[ "${1:-}" == "--assets" ]]; then
        for tool in cwebp dwebp img2webp icotool; do
            command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
        done
        [[ -x /usr/bin/convert ]] || missing+=("ImageMagick's /usr/bin/convert")
    fi
    if ((${#missing[@]})); then
        echo "This system has no apt-get; install these with its package manager and retry:" >&2
        printf '  %s\n' "${missing[@]}" >&2
        exit 1
    fi
    exit 0
fi

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
((${#missing[@]})) || exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "Need root or sudo to install: ${missing[*]}" >&2
        exit 1
    fi
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
