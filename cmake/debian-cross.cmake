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
# this machine. The target's C library is under /usr/<triplet>; other
# libraries of the target come as Debian's multiarch packages
# (libgtest-dev:armhf, once dpkg --add-architecture armhf), under
# /usr/lib/<triplet> and /usr/include, the directories the cross compiler
# searches too: the second root holds them, and the library architecture
# keeps the search in the target's directory, never this machine's.
set(CMAKE_LIBRARY_ARCHITECTURE ${stalewood_target})
set(CMAKE_FIND_ROOT_PATH /usr/${stalewood_target} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(STALEWOOD_QEMU ${stalewood_qemu})
if(STALEWOOD_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${STALEWOOD_QEMU} -L /usr/${stalewood_target})
endif()
