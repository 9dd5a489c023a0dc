# Renders the manual page as a plain text file for Windows users:
#
#   cmake -DGROFF=groff -DMANUAL=build/zeb.1 -DTEXT=zeb.txt -P RenderManual.cmake
#
# ASCII only, no terminal escapes, no overstriking (groff draws bold,
# underline and a few signs such as the bullet by backspacing over a
# character; only the last character of each such pair is kept), CR LF line
# ends. Fails when groff fails or warns.
foreach(var GROFF MANUAL TEXT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RenderManual.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(
  COMMAND ${GROFF} -man -Tascii -P-c -P-b -P-u ${MANUAL}
  OUTPUT_VARIABLE text
  ERROR_VARIABLE warnings
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff could not render ${MANUAL} (status ${status}):\n${warnings}")
endif()

string(ASCII 8 backspace)
string(REGEX REPLACE "[^\n]${backspace}" "" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
