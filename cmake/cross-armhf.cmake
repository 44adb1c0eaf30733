# Debian armhf (32-bit ARM, hard-float VFP).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(FILTERS_TRIPLE arm-linux-gnueabihf)
set(FILTERS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
