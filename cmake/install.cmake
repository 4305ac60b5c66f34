# Installing the demo as a desktop program, and its Debian package (cpack -G DEB):
# the program in bin/, its desktop entry in share/applications and its icons, drawn from
# the program's own frame by scripts/make-icon.sh, in the hicolor theme's sizes.
# A desktop entry and a Debian package belong to Linux desktops; the Windows build has
# neither.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
endif()
include(GNUInstallDirs)

install(TARGETS wireletter RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/wireletter.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/wireletter-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME wireletter.png)
endforeach()

# What Debian asks of every package: the licence in its machine-readable copyright file,
# a changelog and a manual page, the latter two compressed with no time stamp or name in
# the gzip header, so that the same sources give the same package.
find_program(WIRELETTER_GZIP gzip REQUIRED)
set(docs ${CMAKE_CURRENT_BINARY_DIR}/packaging)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
list(SUBLIST licence_lines 4 -1 licence_lines) # the permission, after the title and notice
set(WIRELETTER_LICENSE_TEXT)
foreach(line IN LISTS licence_lines)
    if(line STREQUAL "")
        set(line ".") # an empty line of a field's text
    endif()
    string(APPEND WIRELETTER_LICENSE_TEXT " ${line}\n")
endforeach()
string(STRIP "${WIRELETTER_LICENSE_TEXT}" WIRELETTER_LICENSE_TEXT)
set(WIRELETTER_LICENSE_TEXT " ${WIRELETTER_LICENSE_TEXT}")
set(CPACK_PACKAGE_CONTACT
    "The wireletter developers <maintainers@users.noreply.c-seed-1846ab48.example>")
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in ${docs}/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/wireletter.6.in ${docs}/wireletter.6 @ONLY)
add_custom_command(
    OUTPUT ${docs}/changelog.gz ${docs}/wireletter.6.gz
    COMMAND ${WIRELETTER_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
            > ${docs}/changelog.gz
    COMMAND ${WIRELETTER_GZIP} -9nc ${docs}/wireletter.6 > ${docs}/wireletter.6.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${docs}/wireletter.6
    COMMENT "Compressing the changelog and the manual page")
add_custom_target(package_docs ALL DEPENDS ${docs}/changelog.gz ${docs}/wireletter.6.gz)
install(FILES ${docs}/copyright ${docs}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${docs}/wireletter.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_PACKAGE_NAME wireletter)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The wireletter developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Our Direct3D Program: a wire grid and a turning letter F of nine wire boxes")
# Lines of at most 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "A small interactive 3-D demonstration written against Win32, Direct3D 9
and D3DX 9, running natively over the project's own stand-in for those
interfaces: a window layer on SDL2 and a software Direct3D 9 device. The
arrow keys and Page Up / Page Down move the camera.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The shared libraries' packages, libsdl2 and the rest, come from dpkg-shlibdeps
# (dpkg-dev) reading the program itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL loads libdecor's plugins only at run time, under Wayland, for the window's frame,
# so no library search finds them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libdecor-0-plugin-1-cairo)
include(CPack)
