# What `cmake --install` puts where (GNU layout under the prefix):
#   bin/rollrun, bin/rollrun-window               the game (lean; the window program it hands over to)
#   share/rollrun/                                the assets (found as ../share/rollrun from bin/)
#   share/applications/rollrun.desktop            the menu entry
#   share/icons/hicolor/<size>/apps/rollrun.*     icons made by tools/gen_icons.py
#   share/metainfo/<app id>.metainfo.xml          AppStream metadata for software centres
#   share/man/man6/rollrun.6                      the manual page
#   bin/rollrun-ranks, lib/systemd/system/rollrun-ranks.service   the ranking server, once built
include(GNUInstallDirs)

set(ROLLRUN_APP_ID "com.quill.rollrun" CACHE STRING "AppStream component id (reverse DNS)")
set(ROLLRUN_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX licence expression of the game")
# AppStream wants web addresses for the home page and the screenshots; point these at
# wherever the project publishes packaging/screenshots/.
set(ROLLRUN_HOMEPAGE_URL "https://rollrun.example.org/" CACHE STRING "Home page in the AppStream metadata")
set(ROLLRUN_SCREENSHOT_URL "https://rollrun.example.org/screenshots" CACHE STRING
    "Web folder holding the files of packaging/screenshots/")
set(ROLLRUN_RELEASE_DATE "2026-12-24" CACHE STRING "Date of this version's release (YYYY-MM-DD)")

set(ROLLRUN_INSTALL_ASSETS_DIR ${CMAKE_INSTALL_DATADIR}/rollrun)
# The installed game finds its assets relative to its own program, so the whole tree can
# be moved (a DESTDIR, a package unpacked anywhere).
file(RELATIVE_PATH rollrun_assets_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/rollrun)
target_compile_definitions(rollrun_engine PUBLIC ROLLRUN_INSTALL_ASSETS="${rollrun_assets_from_bin}")

install(TARGETS rollrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET rollrun-window)
  # The lean program hands a windowed start over to this one, found beside it.
  install(TARGETS rollrun-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${ROLLRUN_INSTALL_ASSETS_DIR})

set(pkg ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${pkg}/rollrun.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${pkg}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
configure_file(${pkg}/rollrun.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/${ROLLRUN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${ROLLRUN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${pkg}/rollrun.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The ranking server lives under server/; its rules apply once that target exists.
if(TARGET rollrun-ranks)
  set(ROLLRUN_RANKS_LISTEN "127.0.0.1:7480" CACHE STRING "Address the installed ranking service listens on")
  set(ROLLRUN_RANKS_ARGS "--listen ${ROLLRUN_RANKS_LISTEN} --data-dir /var/lib/rollrun-ranks" CACHE STRING
      "Command-line options of the ranking service in its systemd unit")
  set(ROLLRUN_SYSTEMD_UNIT_DIR "lib/systemd/system" CACHE STRING "Where systemd unit files go, under the prefix")
  install(TARGETS rollrun-ranks RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The unit names the program by its full path, so it is written at install time, when
  # the prefix is known (`cmake --install --prefix`, and /usr inside the package).
  set(unit ${CMAKE_BINARY_DIR}/packaging/rollrun-ranks.service)
  install(CODE "
    set(ROLLRUN_RANKS_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/rollrun-ranks\")
    set(ROLLRUN_RANKS_ARGS \"${ROLLRUN_RANKS_ARGS}\")
    configure_file(\"${pkg}/rollrun-ranks.service.in\" \"${unit}\" @ONLY)")
  install(FILES ${unit} DESTINATION ${ROLLRUN_SYSTEMD_UNIT_DIR})
endif()
