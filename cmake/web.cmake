# The browser build (made by scripts/build-web.sh with emcmake): the program over the
# platform stand-in, built to WebAssembly, the window layer's browser backend in place of
# SDL's. Gives wireletter.html, one file with the WebAssembly inside that runs straight from
# disk, and site/ with the same program as separate .html, .js and .wasm files to serve.
# WebAssembly's 128-bit SIMD, and the SSE2 forms of it that emscripten translates, so that the
# device's SSE2 paths (tile fills and compares, the stretch) run in lanes, as does the
# client area's conversion to RGBA; and bulk memory, so that memcpy and memset are the
# machine's own copy and fill. Measured under node (bench/web, the best of eight turns): the
# hot frame took 70.7 us with SIMD and the SSE2 paths, 67.0 with the conversion in lanes too,
# 63.4 with bulk memory as well. The device's lanes of 8 along rows (row_run.h) were tried
# and left out (no gain). OFF builds the plain WebAssembly, for comparison.
option(WIRELETTER_WEB_SIMD "Build the browser program with SIMD128 and bulk memory" ON)
if(WIRELETTER_WEB_SIMD)
    add_compile_options(-msimd128 -msse2 -mbulk-memory)
    add_link_options(-msimd128 -mbulk-memory)
endif()
add_subdirectory(platform)
# The device's line loops keep 64-bit fixed point and offsets; in wasm32 an offset (a
# ptrdiff_t) is 32 bits, which holds any offset into a buffer the device can make.
# (After the project's warnings, which would turn them on again.)
add_library(web_device_options INTERFACE)
target_compile_options(web_device_options INTERFACE -Wno-shorten-64-to-32 -Wno-c++11-narrowing)
target_link_libraries(platform_d3d9 PRIVATE web_device_options)

add_library(program STATIC ${program_sources} graphics/report_console.cpp)
target_include_directories(program PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(program PUBLIC platform_win32 platform_d3d9 platform_d3dx9
                      PRIVATE wireletter_options)

# Every program's memory starts at 64 KiB, as the platform never maps its first 64 KiB: a
# pointer there is an atom or a resource number passed where a string is expected.
add_library(web_link_options INTERFACE)
target_link_options(web_link_options INTERFACE -sGLOBAL_BASE=65536)
target_link_libraries(program PUBLIC web_link_options)

# The page's program: a factory the page calls (createWireletter), whose loop gives control
# back to the browser in Present's wait for an animation frame (ASYNCIFY). Memory grows as
# the window does; nothing of a file system is needed.
set(WIRELETTER_PAGE_LINK_OPTIONS
    -sMODULARIZE=1 -sEXPORT_NAME=createWireletter -sENVIRONMENT=web -sASYNCIFY=1
    -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0 -sINCOMING_MODULE_JS_API=[page,print,printErr,onProgramEnd,onAbort,wasmBinary])

# A page program from `sources`: NAME.js beside NAME.wasm in `directory`, or one NAME.js
# with the WebAssembly inside when SINGLE is given.
function(add_page_program target name directory)
    cmake_parse_arguments(PAGE "SINGLE" "" "SOURCES" ${ARGN})
    add_executable(${target} ${PAGE_SOURCES})
    target_link_libraries(${target} PRIVATE program wireletter_options)
    target_link_options(${target} PRIVATE ${WIRELETTER_PAGE_LINK_OPTIONS}
                        $<$<BOOL:${PAGE_SINGLE}>:-sSINGLE_FILE=1>)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name}
                                               RUNTIME_OUTPUT_DIRECTORY ${directory})
endfunction()

# The page around a program: web/page.html with web/page.js inside, and the program's
# script inside too (PROGRAM) or beside it (PROGRAM_SRC).
function(add_page output program_target)
    cmake_parse_arguments(PAGE "" "PROGRAM;PROGRAM_SRC" "" ${ARGN})
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/page.html
                -DSCRIPT=${PROJECT_SOURCE_DIR}/web/page.js -DPROGRAM=${PAGE_PROGRAM}
                -DPROGRAM_SRC=${PAGE_PROGRAM_SRC} -DOUTPUT=${output}
                -P ${PROJECT_SOURCE_DIR}/cmake/web_page.cmake
        DEPENDS ${program_target} ${PROJECT_SOURCE_DIR}/web/page.html
                ${PROJECT_SOURCE_DIR}/web/page.js ${PROJECT_SOURCE_DIR}/cmake/web_page.cmake
        VERBATIM)
endfunction()

set(parts ${CMAKE_BINARY_DIR}/parts)
add_page_program(wireletter_single wireletter ${parts} SINGLE SOURCES platform/browser_main.cpp)
add_page(${CMAKE_BINARY_DIR}/wireletter.html wireletter_single PROGRAM ${parts}/wireletter.js)
add_page_program(wireletter_site wireletter ${CMAKE_BINARY_DIR}/site
                 SOURCES platform/browser_main.cpp)
add_page(${CMAKE_BINARY_DIR}/site/wireletter.html wireletter_site PROGRAM_SRC wireletter.js)
add_custom_target(web_pages ALL DEPENDS ${CMAKE_BINARY_DIR}/wireletter.html
                                        ${CMAKE_BINARY_DIR}/site/wireletter.html)

if(WIRELETTER_BENCH)
    add_subdirectory(bench/web)
endif()
if(WIRELETTER_TESTS)
    add_subdirectory(tests/web/wasm)
endif()
