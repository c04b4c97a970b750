# The Debian package: `cpack --config build/CPackConfig.cmake` writes it to build/package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumiscope)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${LX_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one window that opens nearly any file")
set(CPACK_PACKAGE_DESCRIPTION [[
Lumiscope shows documents, spreadsheets, PDF files, images, audio and video,
archives, source code, web pages and e-mail, and saves many of them in other
formats.]])
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)

# The libraries are read from the programs and the modules. What is started or loaded as a plug-in leaves no trace
# there, and comes from the section [run] of the package list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS scripts/packages.txt)
file(READ scripts/packages.txt packages)
string(REGEX MATCH "\n\\[run\\]\n[^[]*" section "${packages}")
string(REGEX MATCHALL "\n[a-z0-9][^\n]*" needed "${section}")
list(TRANSFORM needed STRIP)
list(JOIN needed ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

# For opening addresses and folders, for HTTPS, for Wayland, and for updating an installation that root owns.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, ca-certificates, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS pkexec)

include(CPack)
