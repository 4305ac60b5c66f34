# The Windows program: the sources above the seam over the platform's own user32, d3d9
# and d3dx9_43, a GUI-subsystem .exe (WinMain entry) that needs only system DLLs and
# d3dx9_43.dll. No stand-in, nothing that needs SDL2, X11 or libpng. Included from the
# top-level CMakeLists.txt when the target is Windows.
if(WIRELETTER_SANITIZE)
    message(FATAL_ERROR "The sanitizer build is the Linux one; the Windows build has none")
endif()

# The platform's own libraries, for the program and the test programs alike.
add_library(windows_platform INTERFACE)
# The W-suffixed calls then take the wide forms of macros such as IDC_ARROW.
target_compile_definitions(windows_platform INTERFACE UNICODE _UNICODE)
if(MSVC)
    # Visual Studio: D3DX 9 is no longer part of the Windows SDK; it comes from the
    # Microsoft.DXSDK.D3DX package (D3DX9_ROOT) or the DirectX SDK of June 2010 (DXSDK_DIR).
    find_path(D3DX9_INCLUDE_DIR d3dx9.h
              HINTS $ENV{D3DX9_ROOT}/build/native/include $ENV{DXSDK_DIR}/Include)
    find_library(D3DX9_LIBRARY d3dx9
                 HINTS $ENV{D3DX9_ROOT}/build/native/release/lib/x64 $ENV{DXSDK_DIR}/Lib/x64)
    if(NOT D3DX9_INCLUDE_DIR OR NOT D3DX9_LIBRARY)
        message(FATAL_ERROR "No D3DX 9 (d3dx9.h, d3dx9.lib): set D3DX9_ROOT or DXSDK_DIR, "
                            "or D3DX9_INCLUDE_DIR and D3DX9_LIBRARY")
    endif()
    target_include_directories(windows_platform SYSTEM INTERFACE ${D3DX9_INCLUDE_DIR})
    target_link_libraries(windows_platform INTERFACE user32 d3d9 ${D3DX9_LIBRARY})
    # The C and C++ runtimes linked in, as with mingw-w64 below.
    set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
else()
    target_link_libraries(windows_platform INTERFACE user32 d3d9 d3dx9_43)
    # -static links the C and C++ runtimes into each .exe; Release builds are stripped.
    target_link_options(windows_platform INTERFACE -static $<$<CONFIG:Release,MinSizeRel>:-s>)
endif()

# WIN32: the GUI subsystem and the WinMain entry (-mwindows with mingw-w64).
add_executable(wireletter WIN32 ${program_sources} graphics/report_windows.cpp)
target_include_directories(wireletter PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(wireletter PRIVATE windows_platform wireletter_options)

# wireletter-windows.zip: the .exe and a short text for Windows users.
set(zip_stage ${CMAKE_CURRENT_BINARY_DIR}/zip)
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/wireletter-windows.zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_stage}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:wireletter> ${zip_stage}/wireletter.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/windows-readme.txt
            ${zip_stage}/README.txt
    COMMAND ${CMAKE_COMMAND} -E chdir ${zip_stage} ${CMAKE_COMMAND} -E tar cf
            ${CMAKE_CURRENT_BINARY_DIR}/wireletter-windows.zip --format=zip wireletter.exe
            README.txt
    DEPENDS wireletter ${PROJECT_SOURCE_DIR}/docs/windows-readme.txt
    COMMENT "Packing wireletter-windows.zip")
add_custom_target(windows_zip ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/wireletter-windows.zip)

if(WIRELETTER_TESTS)
    enable_testing()
    add_subdirectory(tests/windows/programs)
endif()
