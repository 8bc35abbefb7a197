# `cpack -G DEB` in the build folder: a Debian package of what `cmake --install` puts in
# place. The runtime dependencies are the Debian packages of the shared libraries the build
# links (tests/install/check_package.sh compares them with the program's NEEDED entries).
set(CPACK_PACKAGE_NAME rollrun)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Rollrun developers")
set(CPACK_PACKAGE_CONTACT "Rollrun developers <rollrun@example.org>" CACHE STRING "Maintainer of the package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D ball-runner")
set(CPACK_PACKAGE_DESCRIPTION
    "Your ball rolls by itself down a narrow track: drag sideways to steer, take jump pads\nand speed boosts, dodge the obstacles and overtake the computer rivals.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ROLLRUN_HOMEPAGE_URL})

# Library packages of Debian 12 (bookworm), the CI machine, by what the build links.
set(rollrun_depends libc6 libstdc++6 libgcc-s1 libnettle8 libcurl4)
if(ROLLRUN_HAVE_SDL)
  # FreeType comes with fontconfig's link flags (linked directly in some builds). SDL loads
  # EGL and GLES at run time (no NEEDED entry), and the text is drawn with the WenQuanYi
  # font, found through fontconfig.
  list(APPEND rollrun_depends libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0
       libepoxy0 libfontconfig1 libfreetype6 libegl1 libgles2 fonts-wqy-microhei)
endif()
if(TARGET rollrun-ranks)
  # The ranking server: its embedded store and the PostgreSQL client library.
  list(APPEND rollrun_depends libsqlite3-0 libpq5)
endif()
if(ROLLRUN_SANITIZE)
  # GCC 12's sanitizer runtimes: a sanitizer build (the asan preset) is for testing, but
  # its package must still install and start.
  list(APPEND rollrun_depends libasan8 libubsan1)
endif()
list(JOIN rollrun_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
