# Cross-compiles zeb and its tests for Debian's s390x, 64-bit big-endian, char unsigned:
#
#   apt-get install g++-s390x-linux-gnu qemu-user
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
#
# The programs run here under qemu-s390x (see cmake/linux-gnu-cross.cmake);
# .ci/cross.sh builds GoogleTest for the target and runs every test.

set(ZEB_CROSS_TRIPLE s390x-linux-gnu)
set(ZEB_CROSS_PROCESSOR s390x)
set(ZEB_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
