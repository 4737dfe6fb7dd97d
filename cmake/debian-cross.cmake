# Cross-building on a Debian machine of another architecture, with Debian's
# cross compiler for the target triplet named by stalewood_target (set by the
# toolchain file that includes this one) and the target's C library under
# /usr/<triplet>:
#
#   cmake --workflow --preset release-arm64   # the tool and the arm64 packages
#   cmake --workflow --preset test-arm64      # the tests, run under qemu-user
#
# The built programs run on this machine only through an emulator, qemu-user
# (qemu-user-static), which CTest puts in front of every test program
# (CMAKE_CROSSCOMPILING_EMULATOR) and the end-to-end harness in front of the
# tool. The emulator is started directly, so no binfmt registration is
# needed; -L points it at the target's dynamic loader and C library.

set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_CXX_COMPILER ${stalewood_target}-g++)
set(CMAKE_C_COMPILER ${stalewood_target}-gcc)
# The strip, objcopy and readelf of the same prefix are found beside it.

# Libraries and headers of the target only; programs (git, gzip, dpkg) of
# this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${stalewood_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(STALEWOOD_QEMU ${stalewood_qemu})
if(STALEWOOD_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${STALEWOOD_QEMU} -L /usr/${stalewood_target})
endif()
