# The programs stay beside their lib folder; the search path gets links to them.
set(home ${CMAKE_INSTALL_LIBDIR}/lumiscope)
get_property(modules GLOBAL PROPERTY LX_MODULES)
install(TARGETS lx kindprobe DESTINATION ${home})
install(TARGETS lxupdate ${modules} DESTINATION ${home}/lib)
install(FILES ${LX_LIB_DIR}/ftd.dat DESTINATION ${home}/lib)
install(DIRECTORY resources/icons resources/texts DESTINATION ${home}/lib)

file(RELATIVE_PATH way_home ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/lumiscope)
set(staged ${PROJECT_BINARY_DIR}/to-install)
file(MAKE_DIRECTORY ${staged})
foreach(program lx kindprobe)
    file(CREATE_LINK ${way_home}/${program} ${staged}/${program} SYMBOLIC)
    install(FILES ${staged}/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# The manual pages say what a build without the web service leaves out.
if(LX_WEB_HOST)
    set(LX_MAN_LOOKUP "It offers to look the file's extension up on the web, or to choose one of the installed programs.
Only the extension is sent, never the file or its name.")
    set(LX_MAN_USER_MANUAL "The Help menu opens the user manual, which is at
.IR https://${LX_WEB_HOST}/rd/lxp/manual .")
else()
    set(LX_MAN_LOOKUP "It offers to choose one of the installed programs for the file.")
    set(LX_MAN_USER_MANUAL "")
endif()
foreach(program lx kindprobe lxupdate)
    configure_file(resources/manual/${program}.1 ${staged}/${program}.1 @ONLY)
    execute_process(COMMAND gzip -9nkf ${staged}/${program}.1 COMMAND_ERROR_IS_FATAL ANY)
    install(FILES ${staged}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(DIRECTORY resources/desktop/ DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The software centres' entry takes its categories and types from the desktop entry, so that the two always agree.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS resources/desktop/lumiscope.desktop)
file(STRINGS resources/desktop/lumiscope.desktop entry)
foreach(key Categories MimeType)
    list(FILTER entry INCLUDE REGEX "^${key}=")
    string(REGEX REPLACE "^${key}=|;$" "" values "${entry}")
    set(${key} ${values})
    file(STRINGS resources/desktop/lumiscope.desktop entry)
endforeach()
list(TRANSFORM Categories REPLACE "(.+)" "    <category>\\1</category>\n")
list(TRANSFORM MimeType REPLACE "(.+)" "    <mediatype>\\1</mediatype>\n")
string(JOIN "" LX_METAINFO_CATEGORIES ${Categories})
string(JOIN "" LX_METAINFO_MEDIA_TYPES ${MimeType})
set(LX_METAINFO_WEB "")
if(LX_WEB_HOST)
    set(LX_METAINFO_WEB "  <url type=\"homepage\">https://${LX_WEB_HOST}/rd/lxp/home</url>
  <url type=\"help\">https://${LX_WEB_HOST}/rd/lxp/manual</url>
  <url type=\"contact\">https://${LX_WEB_HOST}/rd/lxp/support</url>
  <screenshots>
    <screenshot type=\"default\">
      <caption>A workbook, with what the panel knows of its file</caption>
      <image>https://${LX_WEB_HOST}/rd/lxp/screenshot</image>
    </screenshot>
  </screenshots>
")
endif()
set(metainfo org.lumiscope.lumiscope.metainfo.xml)
configure_file(resources/metainfo/${metainfo}.in ${staged}/${metainfo} @ONLY)
install(FILES ${staged}/${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/icons/lumiscope.svg resources/icons/typehound.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
file(CONFIGURE OUTPUT ${staged}/copyright
    CONTENT "@LX_COPYRIGHT@\n\nThe terms are in the About box, and in lumiscope/lib/texts/licence.html.\n")
install(FILES ${staged}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumiscope)
