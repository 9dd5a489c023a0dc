# Cross-compiles zeb and its tests for Debian's i386, 32-bit little-endian, char signed:
#
#   apt-get install g++-i686-linux-gnu qemu-user
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake
#
# The programs run here under qemu-i386 (see cmake/linux-gnu-cross.cmake);
# .ci/cross.sh builds GoogleTest for the target and runs every test.

set(ZEB_CROSS_TRIPLE i686-linux-gnu)
set(ZEB_CROSS_PROCESSOR i686)
set(ZEB_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)

# Linked statically: under qemu-i386 7.2 the child of fork() in a dynamically
# linked i386 program spins for ever before it returns, which would hang
# every test that starts zeb. A static program forks normally there.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
