# Run by cpack -G DEB on the staging tree, before the package is made: puts
# in what Debian expects of every package and what a plain `cmake --install`
# leaves out.
#
#   share/man/man1/zeb.1        compressed with gzip -9n into zeb.1.gz
#   share/doc/zeb/copyright     the machine-readable copyright file
#   share/doc/zeb/changelog.gz  the package's changelog, gzip -9n
#   bin/zeb                     without its .comment section
#
# Set in CPackConfig.cmake by Packaging.cmake: CPACK_ZEB_GZIP,
# CPACK_ZEB_OBJCOPY, CPACK_ZEB_COPYRIGHT, CPACK_ZEB_CHANGELOG.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
foreach(var CPACK_TEMPORARY_INSTALL_DIRECTORY CPACK_PACKAGING_INSTALL_PREFIX CPACK_ZEB_COPYRIGHT CPACK_ZEB_CHANGELOG)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "DebianFiles.cmake: ${var} is not set")
  endif()
endforeach()
if(NOT CPACK_ZEB_GZIP)
  message(FATAL_ERROR "gzip is needed to make the Debian package")
endif()
if(NOT CPACK_ZEB_OBJCOPY)
  message(FATAL_ERROR "objcopy (binutils) is needed to make the Debian package")
endif()

set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(file_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(dir_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# gzip -9n: best compression, and no file name or time stamp in the header,
# so the same input always gives the same bytes.
function(zeb_gzip from to)
  execute_process(COMMAND ${CPACK_ZEB_GZIP} -9n -c ${from} OUTPUT_FILE ${to} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -9n failed on ${from} (status ${status})")
  endif()
  file(CHMOD ${to} PERMISSIONS ${file_mode})
endfunction()

set(manual ${usr}/share/man/man1/zeb.1)
if(NOT EXISTS ${manual})
  message(FATAL_ERROR "the staging tree has no ${manual}")
endif()
zeb_gzip(${manual} ${manual}.gz)
file(REMOVE ${manual})

set(doc ${usr}/share/doc/zeb)
file(MAKE_DIRECTORY ${doc})
file(CHMOD ${usr}/share/doc ${doc} PERMISSIONS ${dir_mode})
configure_file(${CPACK_ZEB_COPYRIGHT} ${doc}/copyright COPYONLY)
file(CHMOD ${doc}/copyright PERMISSIONS ${file_mode})
zeb_gzip(${CPACK_ZEB_CHANGELOG} ${doc}/changelog.gz)

# The .comment section holds only the names and versions of the compilers
# that built the program and its start-up files; stripping symbols keeps it.
# Debian's own packages drop it, and so does this one.
set(program ${usr}/bin/zeb)
if(NOT EXISTS ${program})
  message(FATAL_ERROR "the staging tree has no ${program}")
endif()
execute_process(COMMAND ${CPACK_ZEB_OBJCOPY} --remove-section=.comment ${program} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "objcopy --remove-section=.comment failed on ${program} (status ${status})")
endif()
