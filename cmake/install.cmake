# Where `cmake --install` puts the game (the layout is cmake/layout.cmake): the programs, their data, and the
# desktop entry, icons, metainfo and manual pages where desktops look for them.
include(GNUInstallDirs)

install(TARGETS barkwell barkwell-window barkwell-levels RUNTIME DESTINATION ${BARKWELL_INSTALL_GAMESDIR})
install(DIRECTORY data/ DESTINATION ${BARKWELL_INSTALL_SHAREDIR}/data)
if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/assets")
  install(DIRECTORY assets/ DESTINATION ${BARKWELL_INSTALL_SHAREDIR}/assets)
endif()

set(dist "${CMAKE_CURRENT_SOURCE_DIR}/dist")
set(made "${CMAKE_CURRENT_BINARY_DIR}/dist")
configure_file(${dist}/barkwell.desktop.in ${made}/${BARKWELL_APP_ID}.desktop @ONLY)
configure_file(${dist}/barkwell.metainfo.xml.in ${made}/${BARKWELL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${made}/${BARKWELL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${made}/${BARKWELL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${dist}/icons/barkwell.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${BARKWELL_APP_ID}.svg)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${dist}/icons/${size}x${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${BARKWELL_APP_ID}.png)
endforeach()

# Manual pages made from each program's --help (help2man), when help2man is installed.
find_program(BARKWELL_HELP2MAN help2man)
if(BARKWELL_HELP2MAN)
  set(man_barkwell ${made}/barkwell.6)
  set(man_levels ${made}/barkwell-levels.6)
  add_custom_command(OUTPUT ${man_barkwell}
    COMMAND ${BARKWELL_HELP2MAN} --no-info --section=6 --source=Barkwell
      "--name=draw one line to keep the bees off the dog" --include=${dist}/barkwell.h2m
      --output=${man_barkwell} $<TARGET_FILE:barkwell>
    DEPENDS barkwell ${dist}/barkwell.h2m VERBATIM)
  add_custom_command(OUTPUT ${man_levels}
    COMMAND ${BARKWELL_HELP2MAN} --no-info --section=6 --source=Barkwell --version-string=${PROJECT_VERSION}
      "--name=play every level of Barkwell's catalogue and check it" --output=${man_levels}
      $<TARGET_FILE:barkwell-levels>
    DEPENDS barkwell-levels VERBATIM)
  add_custom_target(barkwell_man ALL DEPENDS ${man_barkwell} ${man_levels})
  install(FILES ${man_barkwell} ${man_levels} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  # barkwell-window takes the same command line (barkwell starts it for a window or a picture).
  install(FILES ${man_barkwell} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 RENAME barkwell-window.6)
else()
  message(STATUS "help2man not found: no manual pages")
endif()
