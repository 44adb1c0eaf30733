# Debian i386 (32-bit x86; the build adds SSE2 arithmetic).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(FILTERS_TRIPLE i686-linux-gnu)
set(FILTERS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
