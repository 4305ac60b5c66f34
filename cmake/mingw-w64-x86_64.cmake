# Cross-builds for 64-bit Windows with the mingw-w64 toolchain (Debian:
# g++-mingw-w64-x86-64, mingw-w64-x86-64-dev). Headers and import libraries come from the
# toolchain's own root; programs of the build machine are found as usual.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(WIRELETTER_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix thread model: GoogleTest needs std::mutex, which GCC 12 has only there. The
# programs link statically, so their .exe files need no winpthread DLL either way.
find_program(CMAKE_CXX_COMPILER NAMES ${WIRELETTER_MINGW_TRIPLE}-g++-posix
                                      ${WIRELETTER_MINGW_TRIPLE}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${WIRELETTER_MINGW_TRIPLE}-gcc-posix
                                    ${WIRELETTER_MINGW_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${WIRELETTER_MINGW_TRIPLE}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${WIRELETTER_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
