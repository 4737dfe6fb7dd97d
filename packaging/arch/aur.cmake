# The PKGBUILD as published (the AUR's stalewood), with the source archive
# it names, in <build>/aur/ (the aur target, packaging/cpack.cmake):
#
#   stalewood-<version>.tar.gz  git archive of the commit checked out (HEAD),
#                               under stalewood-<version>/, gzip -9n: the
#                               same bytes from the same commit, whoever
#                               makes it; uploaded with the release as the
#                               address in the PKGBUILD's source says
#   PKGBUILD                    PKGBUILD.in with the version and the
#                               archive's SHA-256
#
# So the checksum is true by construction: it is taken from the archive
# made beside it, never written by hand. What is not committed is not in
# the archive.
#
# cmake -D source_dir=... -D output=... -D version=... -D pkgrel=... -P aur.cmake
file(REMOVE_RECURSE ${output})
file(MAKE_DIRECTORY ${output})
set(archive ${output}/stalewood-${version}.tar.gz)
execute_process(COMMAND git -C ${source_dir} archive --format=tar --prefix=stalewood-${version}/ HEAD
                COMMAND gzip -9n
                OUTPUT_FILE ${archive} RESULT_VARIABLE status)
if(NOT status MATCHES "^0(;0)*$")
  file(REMOVE_RECURSE ${output})
  message(FATAL_ERROR "git archive in ${source_dir} failed (${status}): the source archive needs a Git checkout")
endif()
file(SHA256 ${archive} STALEWOOD_SOURCE_SHA256)
set(PROJECT_VERSION ${version})
set(STALEWOOD_ARCH_LICENSE "MIT")
set(STALEWOOD_ARCH_PKGREL ${pkgrel})
configure_file(${CMAKE_CURRENT_LIST_DIR}/PKGBUILD.in ${output}/PKGBUILD @ONLY)
message(STATUS "${output}: PKGBUILD and stalewood-${version}.tar.gz (SHA-256 ${STALEWOOD_SOURCE_SHA256})")
