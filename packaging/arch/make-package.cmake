# Run by cpack's External generator (CPACK_EXTERNAL_PACKAGE_SCRIPT, set in
# packaging/cpack.cmake) once it has installed the arch component into its
# staging tree: makepkg packs that tree into
# stalewood-<version>-<pkgrel>-<machine>.pkg.tar.zst, with the PKGBUILD
# made from PKGBUILD.in beside this file, run over the installed tree
# (STALEWOOD_INSTALLED_TREE) without building or fetching anything
# (makepkg --noextract), through makepkg.sh, which runs makepkg as an
# unprivileged user in a directory of the same name on every machine.
# cpack then copies the package to the package directory, and
# finish-packages.cmake adds it to SHA256SUMS.
#
# The machine is the build's (CARCH), so the release-arm64 build, whose
# tree holds the cross-built aarch64 tool, makes the aarch64 package. No
# dependency is checked (--nodeps): makepkg asks pacman, whose database
# holds no package on a Debian machine.
#
# The PKGBUILD is the published one but for its checksum, which names no
# source archive here ('SKIP'): its source is not fetched, and a copy of the
# sources without its Git history can make the same package.
set(work ${CPACK_TOPLEVEL_DIRECTORY}/arch)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/in)

set(PROJECT_VERSION ${CPACK_PACKAGE_VERSION})
set(STALEWOOD_ARCH_LICENSE "${CPACK_STALEWOOD_ARCH_LICENSE}")
set(STALEWOOD_ARCH_PKGREL ${CPACK_STALEWOOD_ARCH_PKGREL})
set(STALEWOOD_SOURCE_SHA256 SKIP)
configure_file(${CMAKE_CURRENT_LIST_DIR}/PKGBUILD.in ${work}/in/PKGBUILD @ONLY)

# The staging tree holds /usr and what is below it.
file(COPY ${CPACK_TEMPORARY_DIRECTORY}/usr DESTINATION ${work}/in/tree)

set(environment CARCH=${CPACK_STALEWOOD_ARCH_MACHINE} STALEWOOD_INSTALLED_TREE=/tmp/makepkg/tree)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  list(APPEND environment SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH})
endif()
execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/makepkg.sh ${work}/in ${work}/out ${environment}
                        --noextract --nodeps
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "makepkg failed (${status}):\n${log}")
endif()

set(name ${CPACK_STALEWOOD_ARCH_FILE})
if(NOT EXISTS ${work}/out/${name})
  file(GLOB made RELATIVE ${work}/out ${work}/out/*)
  message(FATAL_ERROR "makepkg made no ${name}, but: ${made}\n${log}")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${work}/out/${name})
