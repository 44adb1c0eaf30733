# Cross builds for another Debian architecture with Debian's cross
# compilers (package g++-TRIPLE), their tests run by qemu-user with the
# target's C library from /usr/TRIPLE. Included by the toolchain file of
# each architecture, which sets FILTERS_TRIPLE, FILTERS_QEMU and the
# processor. GoogleTest is compiled for the target from Debian's
# googletest sources.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${FILTERS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${FILTERS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${FILTERS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/${FILTERS_QEMU} -L /usr/${FILTERS_TRIPLE})
set(FILTERS_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH
    "GoogleTest sources, compiled for the target")
