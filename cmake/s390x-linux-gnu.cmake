# IBM Z (s390x), the big-endian machine the tests run on: g++-s390x-linux-gnu,
# run under qemu-s390x-static.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(stalewood_target s390x-linux-gnu)
set(stalewood_qemu qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
