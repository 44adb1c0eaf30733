# Debian arm64 (64-bit ARM, little-endian).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(FILTERS_TRIPLE aarch64-linux-gnu)
set(FILTERS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
