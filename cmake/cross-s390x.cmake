# Debian s390x (IBM Z, 64-bit, big-endian).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(FILTERS_TRIPLE s390x-linux-gnu)
set(FILTERS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
