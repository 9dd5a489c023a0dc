# Fails when a test of the build tree BUILD has no TIMEOUT property:
#
#   cmake -DCTEST=ctest -DBUILD=<build> -P CheckTestTimeouts.cmake
#
# A test without one could hang a whole test run.
foreach(var CTEST BUILD)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckTestTimeouts.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(
  COMMAND ${CTEST} --test-dir ${BUILD} --show-only=json-v1
  OUTPUT_VARIABLE json
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --show-only=json-v1 failed (status ${status})")
endif()

string(JSON count LENGTH "${json}" tests)
if(count EQUAL 0)
  message(FATAL_ERROR "no test found in ${BUILD}")
endif()
set(missing "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${json}" tests ${i} name)
  string(JSON properties ERROR_VARIABLE no_properties GET "${json}" tests ${i} properties)
  set(found OFF)
  if(NOT no_properties)
    string(JSON nproperties LENGTH "${properties}")
    if(nproperties GREATER 0)
      math(EXPR plast "${nproperties} - 1")
      foreach(j RANGE ${plast})
        string(JSON pname GET "${properties}" ${j} name)
        if(pname STREQUAL "TIMEOUT")
          set(found ON)
        endif()
      endforeach()
    endif()
  endif()
  if(NOT found)
    string(APPEND missing "  ${name}\n")
  endif()
endforeach()
if(NOT missing STREQUAL "")
  message(FATAL_ERROR "tests without a TIMEOUT:\n${missing}")
endif()
message(STATUS "every test has a TIMEOUT")
