# Installation and packages.
#
#   cmake --install <build>        installs the command and its manual page
#   cpack -G DEB   (in <build>)    builds zeb_<version>_<arch>.deb, which also
#                                  holds the copyright file and the changelog
#                                  and a compressed manual page
#   cpack -G ZIP   (in <build>)    Windows builds: zeb.exe and zeb.txt in a zip
#
# Only the command and its manual are installed: the library, the tests, the
# benchmark and the fuzzers stay in the build tree.

include(GNUInstallDirs)

# The manual page as installed: doc/zeb.1.in with the project's version in
# its title line.
set(ZEB_MANUAL ${PROJECT_BINARY_DIR}/zeb.1)
configure_file(${PROJECT_SOURCE_DIR}/doc/zeb.1.in ${ZEB_MANUAL} @ONLY)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  # A Windows user gets a folder with the program and the manual as plain
  # text, rendered from the manual page at build time.
  find_program(ZEB_GROFF groff)
  if(NOT ZEB_GROFF)
    message(FATAL_ERROR "groff is needed to render the manual page into zeb.txt for the Windows package")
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
set(CPACK_PACKAGE_VENDOR "the zeb authors")
# The project itself maintains the package; a packager who rebuilds it under
# their own name sets ZEB_PACKAGE_MAINTAINER.
set(ZEB_PACKAGE_MAINTAINER "The zeb authors <authors@zeb.invalid>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${ZEB_PACKAGE_MAINTAINER})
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

  # The copyright file in Debian's machine-readable format, made from LICENSE
  # so that the two cannot differ: the licence text indented by one space,
  # an empty line written as " .".
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE zeb_license)
  string(REGEX REPLACE "^MIT License\n\n" "" zeb_license "${zeb_license}")
  string(REGEX REPLACE "\n+$" "" zeb_license "${zeb_license}")
  string(REPLACE "\n" "\n " zeb_license " ${zeb_license}")
  string(REGEX REPLACE "\n \n" "\n .\n" zeb_license "${zeb_license}")
  string(REGEX REPLACE "\n \n" "\n .\n" zeb_license "${zeb_license}")
  set(CPACK_ZEB_COPYRIGHT ${PROJECT_BINARY_DIR}/debian/copyright)
  file(WRITE ${CPACK_ZEB_COPYRIGHT}
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: zeb

Files: *
Copyright: 2026 the zeb authors
License: Expat

License: Expat
${zeb_license}
")
  set(CPACK_ZEB_CHANGELOG ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
  find_program(ZEB_GZIP gzip)
  set(CPACK_ZEB_GZIP ${ZEB_GZIP})
  set(CPACK_ZEB_OBJCOPY ${CMAKE_OBJCOPY})
  # Adds them, compresses the manual page and drops the binary's .comment
  # section in the staging tree.
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianFiles.cmake)
endif()

include(CPack)
