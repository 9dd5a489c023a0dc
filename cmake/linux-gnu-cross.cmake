# The part that the Linux cross toolchains share; each of
# cmake/aarch64-linux-gnu.cmake, cmake/i686-linux-gnu.cmake and
# cmake/s390x-linux-gnu.cmake sets ZEB_CROSS_TRIPLE, ZEB_CROSS_PROCESSOR and
# ZEB_CROSS_QEMU and includes it.
#
# Debian's cross compilers (g++-<triple>) bring the target's C and C++
# libraries under /usr/<triple>. Programs built here run on this machine under
# qemu-user, which finds the target's loader and libraries through -L: CTest
# runs every test binary that way (CMAKE_CROSSCOMPILING_EMULATOR), and the
# end-to-end tests run the built zeb the same way.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${ZEB_CROSS_PROCESSOR})

set(CMAKE_C_COMPILER ${ZEB_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${ZEB_CROSS_TRIPLE}-g++)

# Libraries, headers and packages (GoogleTest among them) come from the
# target's tree and from prefixes given in CMAKE_PREFIX_PATH; programs run at
# build time from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZEB_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set(CMAKE_CROSSCOMPILING_EMULATOR ${ZEB_CROSS_QEMU} -L /usr/${ZEB_CROSS_TRIPLE})
