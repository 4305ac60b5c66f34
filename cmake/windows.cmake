# The Windows program: the sources above the seam over the platform's own user32 and
# d3d9, and D3DX 9 from d3dx9_43.dll where the system has it, loaded at start, otherwise
# the project's own matrix library (platform/d3dx9): a GUI-subsystem .exe (WinMain entry)
# that imports only system DLLs. No stand-in, nothing that needs SDL2, X11 or libpng.
# Included from the top-level CMakeLists.txt when the target is Windows.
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
    if(NOT D3DX9_INCLUDE_DIR)
        message(FATAL_ERROR "No D3DX 9 headers (d3dx9.h): set D3DX9_ROOT or DXSDK_DIR, "
                            "or D3DX9_INCLUDE_DIR")
    endif()
    target_include_directories(windows_platform SYSTEM INTERFACE ${D3DX9_INCLUDE_DIR})
    target_link_libraries(windows_platform INTERFACE user32 d3d9)
    # The C and C++ runtimes linked in, as with mingw-w64 below.
    set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
else()
    target_link_libraries(windows_platform INTERFACE user32 d3d9)
    # -static links the C and C++ runtimes into each .exe; Release builds are stripped.
    target_link_options(windows_platform INTERFACE -static $<$<CONFIG:Release,MinSizeRel>:-s>)
endif()

# The D3DX 9 calls, defined here so that the .exe imports nothing of d3dx9_43.dll: each
# goes to that DLL where it was loaded, else to the project's own math.
add_library(windows_d3dx9 STATIC ${PROJECT_SOURCE_DIR}/platform/d3dx9/windows_d3dx9.cpp
                                 ${PROJECT_SOURCE_DIR}/platform/d3dx9/windows_stack.cpp)
target_include_directories(windows_d3dx9 PUBLIC ${PROJECT_SOURCE_DIR}/platform)
target_link_libraries(windows_d3dx9 PUBLIC windows_platform PRIVATE wireletter_options)

# The .exe's resources: icon, version information, manifest (packaging/wireletter.rc.in).
enable_language(RC)
set(WIRELETTER_ICO ${PROJECT_SOURCE_DIR}/packaging/wireletter.ico)
set(WIRELETTER_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/wireletter.exe.manifest)
configure_file(${PROJECT_SOURCE_DIR}/packaging/wireletter.rc.in
               ${CMAKE_CURRENT_BINARY_DIR}/wireletter.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/wireletter.rc PROPERTIES
                            OBJECT_DEPENDS "${WIRELETTER_ICO};${WIRELETTER_MANIFEST}")

# WIN32: the GUI subsystem and the WinMain entry (-mwindows with mingw-w64).
add_executable(wireletter WIN32 ${program_sources} graphics/report_windows.cpp
                                ${CMAKE_CURRENT_BINARY_DIR}/wireletter.rc)
if(MSVC)
    target_link_options(wireletter PRIVATE /MANIFEST:NO) # the resources bring the manifest
endif()
target_include_directories(wireletter PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(wireletter PRIVATE windows_d3dx9 wireletter_options)

# wireletter-windows.zip: the .exe, a short text for Windows users and the licence, both
# with the CR LF line ends Notepad and other Windows programs expect.
set(zip_stage ${CMAKE_CURRENT_BINARY_DIR}/zip)
configure_file(${PROJECT_SOURCE_DIR}/docs/windows-readme.txt ${zip_stage}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${zip_stage}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/wireletter-windows.zip
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:wireletter> ${zip_stage}/wireletter.exe
    COMMAND ${CMAKE_COMMAND} -E chdir ${zip_stage} ${CMAKE_COMMAND} -E tar cf
            ${CMAKE_CURRENT_BINARY_DIR}/wireletter-windows.zip --format=zip wireletter.exe
            README.txt LICENSE.txt
    DEPENDS wireletter ${zip_stage}/README.txt ${zip_stage}/LICENSE.txt
    COMMENT "Packing wireletter-windows.zip")
add_custom_target(windows_zip ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/wireletter-windows.zip)

if(WIRELETTER_TESTS)
    enable_testing()
    add_subdirectory(tests/windows/programs)
endif()
