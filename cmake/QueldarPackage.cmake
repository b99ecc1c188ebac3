# The Debian package, made by CPack from the system layout (tools/package, or cpack -G DEB in
# such a build tree). The flat program directory is no layout for a package.
if(NOT QUELDAR_LAYOUT STREQUAL "system")
    return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME queldar)
set(CPACK_PACKAGE_VENDOR "The QUELDAR developers")
set(CPACK_PACKAGE_CONTACT "The QUELDAR developers <queldar@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "QUELDAR shows a MacPaint picture reduced to grey levels in one of four\n"
    "views and saves what it shows as a GIF file. It runs on a stand-in DOS PC\n"
    "of its own, drawn in the terminal.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# dpkg-shlibdeps works out the libraries; the console fonts for text in graphics modes are
# files, not a library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS console-setup-linux)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
