# Cross-compiles zeb and its tests for Debian's arm64, 64-bit little-endian, char unsigned:
#
#   apt-get install g++-aarch64-linux-gnu qemu-user
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#
# The programs run here under qemu-aarch64 (see cmake/linux-gnu-cross.cmake);
# .ci/cross.sh builds GoogleTest for the target and runs every test.

set(ZEB_CROSS_TRIPLE aarch64-linux-gnu)
set(ZEB_CROSS_PROCESSOR aarch64)
set(ZEB_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
