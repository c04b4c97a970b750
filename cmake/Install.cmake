# The programs stay beside their lib folder; the search path gets links to them.
set(home ${CMAKE_INSTALL_LIBDIR}/lumiscope)
install(TARGETS lx kindprobe DESTINATION ${home})
install(DIRECTORY ${LX_LIB_DIR} DESTINATION ${home} USE_SOURCE_PERMISSIONS)

file(RELATIVE_PATH way_home ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/lumiscope)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/links)
foreach(program lx kindprobe)
    file(CREATE_LINK ${way_home}/${program} ${PROJECT_BINARY_DIR}/links/${program} SYMBOLIC)
endforeach()
install(DIRECTORY ${PROJECT_BINARY_DIR}/links/ DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY resources/desktop/ DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/icons/lumiscope.svg resources/icons/typehound.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
