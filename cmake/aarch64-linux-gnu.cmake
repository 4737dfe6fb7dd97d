# 64-bit Arm (arm64): g++-aarch64-linux-gnu, run under qemu-aarch64-static.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(stalewood_target aarch64-linux-gnu)
set(stalewood_qemu qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
