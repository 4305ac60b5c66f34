#!/usr/bin/env bash
# The Debian package as a user gets it: cpack makes it from the build tree, lintian finds
# nothing to say of it (no error, no warning), dpkg-deb unpacks it here (nothing is
# installed on the machine), then its fields, its files, its licence, changelog and
# manual page, its desktop entry and its icons are checked, and the unpacked program runs
# under Xvfb until its window shows the scene and a close request ends it with exit
# code 0. Arguments: CPACK CPACK_CONFIG CAPTURE X11PROBE.
set -euo pipefail
[[ $# -eq 4 ]] || { echo "usage: $0 CPACK CPACK_CONFIG CAPTURE X11PROBE" >&2; exit 2; }
cpack=$1 config=$2
# shellcheck source=../e2e/lib.sh
source "$(dirname "$0")/../e2e/lib.sh"
e2e_setup bare "$PWD/root/usr/bin/wireletter" "$3" "$4"
rm -rf out root

# Builds the package and sets DEB to it.
make_package() {
    "$cpack" -G DEB --config "$config" -B out >cpack.log 2>&1 ||
        fail "cpack failed: $(tail -n 20 cpack.log)"
    local found=(out/*.deb)
    [[ ${#found[@]} -eq 1 && -f ${found[0]} ]] || fail "cpack made not one package: ${found[*]}"
    DEB=${found[0]}
    note "$(basename "$DEB")"
}

# Debian's checks of a package: errors and warnings fail, the informational tags are
# only shown.
check_lintian() {
    command -v lintian >/dev/null || fail "no lintian (bash scripts/setup.sh --test installs it)"
    local rc=0
    lintian --display-info --fail-on error,warning "$DEB" >lintian.txt 2>lintian.err || rc=$?
    if ((rc != 0)) || grep -q '^[EW]: ' lintian.txt; then
        fail "lintian (status $rc):"$'\n'"$(cat lintian.txt lintian.err)"
    fi
    note "lintian: no errors or warnings, $(grep -c "^I: " lintian.txt || true) informational tags"
}

field() {
    dpkg-deb --field "$DEB" "$1"
}

# The fields a user's package manager reads. The dependencies come from dpkg-shlibdeps,
# so they name the packages of the libraries the program links, with versions.
check_fields() {
    [[ $(field Package) == wireletter ]] || fail "Package is '$(field Package)'"
    [[ $(field Architecture) == $(dpkg --print-architecture) ]] ||
        fail "Architecture is '$(field Architecture)', not $(dpkg --print-architecture)'s"
    local depends package
    depends=$(field Depends)
    for package in libsdl2-2.0-0 libc6 libstdc++6; do
        [[ $depends =~ (^|, )"$package (>= " ]] ||
            fail "Depends names no versioned $package: '$depends'"
    done
    note "Depends: $depends"
}

# Every file where a desktop looks for it, and nothing else: no headers, libraries or
# build files, nothing outside /usr.
check_files() {
    dpkg-deb -x "$DEB" root
    local expected actual
    expected=$({
        printf '%s\n' usr/bin/wireletter usr/share/applications/wireletter.desktop \
            usr/share/doc/wireletter/changelog.gz usr/share/doc/wireletter/copyright \
            usr/share/man/man6/wireletter.6.gz
        for size in "${ICON_SIZES[@]}"; do
            echo "usr/share/icons/hicolor/${size}x$size/apps/wireletter.png"
        done
    } | sort)
    actual=$(cd root && find . ! -type d | sed 's|^\./||' | sort)
    [[ $actual == "$expected" ]] || fail "the package holds:"$'\n'"$actual"
    [[ -x root/usr/bin/wireletter ]] || fail "usr/bin/wireletter is not executable"
    if ldd root/usr/bin/wireletter | grep 'not found'; then
        fail "the unpacked program misses libraries"
    fi
}

entry_value() {
    sed -n "s/^$1=//p" root/usr/share/applications/wireletter.desktop
}

# The desktop entry passes desktop-file-validate with nothing to say, and names the
# program and the icon the package brings.
check_entry() {
    local entry=root/usr/share/applications/wireletter.desktop report
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
    [[ -z $report ]] || fail "desktop-file-validate warns: $report"
    [[ $(entry_value Name) == "$E2E_TITLE" ]] || fail "Name is '$(entry_value Name)'"
    [[ $(entry_value Exec) == wireletter ]] || fail "Exec is '$(entry_value Exec)'"
    [[ $(entry_value Icon) == wireletter ]] || fail "Icon is '$(entry_value Icon)'"
    [[ ";$(entry_value Categories)" =~ \;(Graphics|Education)\; ]] ||
        fail "Categories are '$(entry_value Categories)'"
}

# The licence (MIT, in Debian's machine-readable form), the changelog and the manual page
# with its keys, exit codes and displays.
check_docs() {
    local doc=root/usr/share/doc/wireletter
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
        "$doc/copyright" || fail "the copyright file is not in the machine-readable format"
    grep -q '^Copyright: 2026 The wireletter developers$' "$doc/copyright" ||
        fail "the copyright file names no holder"
    grep -q 'MIT licence' "$doc/copyright" && grep -q '^ Permission is hereby granted' \
        "$doc/copyright" || fail "the copyright file does not hold the MIT licence"
    zcat "$doc/changelog.gz" | head -n 1 | grep -q "^wireletter ($(field Version))" ||
        fail "the changelog does not start with this version: $(zcat "$doc/changelog.gz" | head -n 1)"
    local page
    page=$(MANWIDTH=80 man -l root/usr/share/man/man6/wireletter.6.gz 2>&1) ||
        fail "man cannot show the manual page: $page"
    for section in KEYS 'EXIT STATUS' DISPLAYS; do
        grep -q "^$section" <<<"$page" || fail "the manual page has no $section"
    done
}

# Each icon is as large as its theme folder says; the letter's yellow reads at every size: at least a thirtieth of the pixels, over most of
# the height (a plain downscale of the large one has hardly a yellow pixel below 128).
check_icons() {
    local size
    for size in "${ICON_SIZES[@]}"; do
        PICTURE=root/usr/share/icons/hicolor/${size}x$size/apps/wireletter.png
        read_stats "${PICTURE%.png}"
        check "not $size x $size" test "$PIC_W" -eq "$size" -a "$PIC_H" -eq "$size"
        check "the letter is faint" test "${YELLOW[0]}" -ge $((size * size / 30)) \
            -a $((YELLOW[4] - YELLOW[2])) -ge $((size * 3 / 5))
    done
    # The large one is the program's frame itself: the grid, the letter and its red box.
    local renew="the icons are drawn from its frame: bash scripts/make-icon.sh draws them again"
    check "not the scene's colours ($renew)" test "${GREEN[0]}" -gt 0 -a "${RED[0]}" -gt 0
}

ICON_SIZES=(16 24 32 48 64 128 256)
make_package
check_lintian
check_fields
check_files
check_docs
check_entry
check_icons
note "files, licence, changelog, manual page, desktop entry and icons as expected"

# The unpacked program's window shows the program's scene, the grid as the capture
# draws it.
start_xvfb
start_program
find_window
wait_until 5 client_is 800 600 || fail "client ${CLIENT_W}x$CLIENT_H, not 800x600"
capture_view first
expect_grid unpacked "$CAPTURED"
check_picture unpacked 800 600
note "the unpacked program's window shows the scene"
# A desktop finds the entry, and with it the icon, for the window by its class.
class=$(xprop -id "$WINDOW" WM_CLASS) || fail "cannot read the window's WM_CLASS"
[[ $class == *\""$(entry_value StartupWMClass)"\"* ]] ||
    fail "the window's $class names not the entry's StartupWMClass $(entry_value StartupWMClass)"
# Taskbars and Alt+Tab show the window's own icon: the package's F, at 64 pixels.
"$X11PROBE" icon "$WINDOW" root/usr/share/icons/hicolor/64x64/apps/wireletter.png >icon.txt 2>&1 ||
    fail "the window's icon is not the package's 64-pixel one: $(tr '\n' ' ' <icon.txt)"
note "the window's class $class and its icon, the package's at 64 pixels"
"$X11PROBE" close "$WINDOW" || fail "cannot send the window a close request"
expect_exit 0 5
