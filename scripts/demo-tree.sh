# shellcheck shell=bash
# Sourced by the scripts that build only what they run (the demo, the capture tool): the
# demo's own build tree, Release with no tests and no benchmarks (the run preset of
# CMakePresets.json). It is configured once;
# after that the build itself notices a changed CMakeLists.txt, so a build with nothing
# changed takes well under a second. CMAKE_BUILD_PARALLEL_LEVEL, when set, caps the
# build's jobs (default: one per core).
DEMO_TREE=build/run

# Builds TARGET in the demo's tree.
demo_tree_build() {
    if [[ ! -f $DEMO_TREE/cmake_install.cmake ]]; then
        cmake --preset run >/dev/null
    fi
    cmake --build "$DEMO_TREE" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "$1"
}

# For the scripts that draw the README's and the package's pictures: installs what they
# need, builds the capture tool and sets CAPTURE_WORK to a scratch directory removed on
# exit.
demo_tree_capture() {
    bash scripts/setup.sh --assets
    # Configured again: a tree first made for the demo alone may have found no libpng.
    cmake --preset run >/dev/null
    demo_tree_build capture
    CAPTURE_WORK=$(mktemp -d)
    trap 'rm -rf "$CAPTURE_WORK"' EXIT
}
