# 32-bit Arm with hardware floating point (armhf, ARMv7): g++-arm-linux-gnueabihf,
# run under qemu-arm-static.
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(stalewood_target arm-linux-gnueabihf)
set(stalewood_qemu qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
