# Installation and packages.
#
#   cmake --install <build>        installs the command and its manual page
#   cpack -G DEB   (in <build>)    builds zeb_<version>_<arch>.deb
#   cpack -G ZIP   (in <build>)    Windows builds: zeb.exe and zeb.txt in a zip
#
# Only the command and its manual are installed: the library, the tests, the
# benchmark and the fuzzers stay in the build tree.

include(GNUInstallDirs)

set(ZEB_MANUAL ${PROJECT_SOURCE_DIR}/doc/zeb.1)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  # A Windows user gets a folder with the program and the manual as plain
  # text, rendered from the manual page at build time.
  find_program(ZEB_GROFF groff)
  if(NOT ZEB_GROFF)
    message(FATAL_ERROR "groff is needed to render doc/zeb.1 into zeb.txt for the Windows package")
  endif()
  set(ZEB_MANUAL_TEXT ${PROJECT_BINARY_DIR}/zeb.txt)
  add_custom_command(
    OUTPUT ${ZEB_MANUAL_TEXT}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${ZEB_GROFF} -DMANUAL=${ZEB_MANUAL} -DTEXT=${ZEB_MANUAL_TEXT}
            -P ${PROJECT_SOURCE_DIR}/cmake/RenderManual.cmake
    DEPENDS ${ZEB_MANUAL} ${PROJECT_SOURCE_DIR}/cmake/RenderManual.cmake
    COMMENT "Rendering the manual page into zeb.txt"
    VERBATIM)
  add_custom_target(zeb_manual_text ALL DEPENDS ${ZEB_MANUAL_TEXT})

  install(TARGETS zeb RUNTIME DESTINATION .)
  install(FILES ${ZEB_MANUAL_TEXT} DESTINATION .)
else()
  install(TARGETS zeb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${ZEB_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# --- CPack -------------------------------------------------------------------

set(CPACK_PACKAGE_NAME zeb)
set(CPACK_PACKAGE_VENDOR "zeb maintainers")
set(CPACK_PACKAGE_CONTACT "zeb maintainers <maintainers@users.noreply.c-seed-7ff1e9f5.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML to plain text converter for character-mode consoles")
set(CPACK_PACKAGE_DESCRIPTION
"zeb turns one HTML file into plain text for a console that shows code page
437 or 850. It removes tags and comments, turns paragraph, line break, list,
table and heading-end tags into line breaks, replaces named, decimal and
hexadecimal character references by bytes of the console code page, trims
trailing white space, squeezes blank lines and writes CR LF line ends.
Optionally it lists every tag that holds a link in a separate file.")
set(CPACK_STRIP_FILES ON)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(CPACK_GENERATOR ZIP)
  # The zip unpacks into one folder named after the package.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
endif()

# Debian package.
set(CPACK_DEBIAN_PACKAGE_NAME zeb)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time libraries the binary links against, found by dpkg-shlibdeps
# (package dpkg-dev) when the package is made.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(ZEB_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT ZEB_DPKG_SHLIBDEPS)
    message(STATUS "dpkg-shlibdeps not found: install dpkg-dev before running cpack -G DEB")
  endif()
endif()

include(CPack)
