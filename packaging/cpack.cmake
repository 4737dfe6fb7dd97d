# The packages cpack makes from the install components of cmake/install.cmake:
# their metadata, the generators, and the scripts that finish them.

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvex Labs")
set(CPACK_PACKAGE_CONTACT "Quorvex Labs <packages@quorvexlabs.dev>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "branch age report for Git repositories")
# The package description: the summary, then this text as its body.
set(CPACK_PACKAGE_DESCRIPTION
  "stalewood lists every branch of a Git repository with its last commit,
author and the number of days since that commit, in an aligned table with
ages over 30 days in yellow and over 90 days in red. An option keeps only
the branches older than a given number of days.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/quorvexlabs/stalewood")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
# Each package kind this machine makes (cmake/install.cmake), packed by its
# generator: a build without packages still has rpm and arch components,
# for the distributions' own builds, but nothing for cpack.
set(CPACK_GENERATOR "")
foreach(pair IN ITEMS deb:DEB rpm:RPM portable:TGZ arch:External)
  string(REPLACE ":" ";" pair ${pair})
  list(POP_FRONT pair kind generator)
  if(stalewood_packages AND kind IN_LIST stalewood_kinds)
    list(APPEND CPACK_GENERATOR ${generator})
  endif()
endforeach()
# Each generator installs its own component (see the top of this file).
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack-generators.cmake.in
               ${PROJECT_BINARY_DIR}/cpack-generators.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-generators.cmake)
# Gives every installed file the packages' one time stamp, and packs the
# .deb and the archive again in a reproducible way and writes SHA256SUMS.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/stamp-packages.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/finish-packages.cmake)
# The names of this build's packages and SBOM, the only ones its SHA256SUMS lists.
set(CPACK_STALEWOOD_PACKAGE_FILES ${stalewood_deb} ${stalewood_rpm} ${stalewood_archive}.tar.gz ${stalewood_arch}
    ${stalewood_sbom})
# Keep build trees and editor litter out of a source package, should one be made.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/bench/cache/" "/fuzz/corpus-run/")

# Each package's file name (packaging/names.cmake, by cmake/install.cmake),
# its machine the build's (the target's when cross-building). The archive
# holds one directory of its own name with the tree below it.
set(CPACK_PACKAGE_FILE_NAME ${stalewood_archive})

set(CPACK_DEBIAN_FILE_NAME ${stalewood_deb})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${stalewood_deb_arch})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${STALEWOOD_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvex Labs <packages@quorvexlabs.dev>")
# dpkg-shlibdeps adds the shared libraries the tool needs: none, since the
# packaged tool is static, but it is asked all the same, so that the
# package would say so if that changed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "git")
set(CPACK_DEBIAN_PACKAGE_SECTION "vcs")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The source packages of what is linked into the tool (packaging/notices.cmake):
# cpack has no variable for the field, so finish-packages.cmake adds it.
set(CPACK_STALEWOOD_BUILT_USING "${stalewood_built_using}")

set(CPACK_RPM_FILE_NAME ${stalewood_rpm})
set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_RPM_PACKAGE_RELEASE ${STALEWOOD_RPM_RELEASE})
# The tool's licence and those of the C library and the C++ runtime linked
# into it (packaging/notices.cmake), and Fedora's names for what is bundled.
set(CPACK_RPM_PACKAGE_LICENSE "${stalewood_rpm_license}")
set(CPACK_RPM_PACKAGE_PROVIDES "${stalewood_rpm_provides}")
# rpmlint asks for a summary that starts with a capital letter.
set(CPACK_RPM_PACKAGE_SUMMARY "Branch age report for Git repositories")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_PACKAGE_GROUP "Development/Tools/Version Control")
set(CPACK_RPM_PACKAGE_URL ${CPACK_PACKAGE_HOMEPAGE_URL})
# rpmbuild adds the shared libraries the tool needs, none for the static
# tool.
set(CPACK_RPM_PACKAGE_REQUIRES "git")
set(CPACK_RPM_CHANGELOG_FILE ${CMAKE_CURRENT_LIST_DIR}/rpm/changelog)
set(CPACK_RPM_USER_FILELIST ${stalewood_rpm_marked})
# The package owns the directories of its own and those of the shells it
# does not require; the man and binary directories belong to the system.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man /usr/share/man/man1 /usr/share/licenses)
set(CPACK_RPM_DEFAULT_DIR_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_RPM_COMPRESSION_TYPE xz)
# Installed under /usr only, with no Prefix tag to move it elsewhere.
set(CPACK_PACKAGE_RELOCATABLE OFF)
# The files go in as installed: the tool is stripped and the page compressed
# already, with tools for the target's machine (rpmbuild's own steps would
# run the build machine's), and no build-id links are added. The rest makes
# the RPM the same wherever and whenever it is built: every time stamp
# SOURCE_DATE_EPOCH (packaging/cpack-generators.cmake.in), the build host a
# fixed name. rpmbuild's automatic requirement rtld(GNU_HASH), which it
# gives every file with a dynamic section, is left out: the static tool's
# only serves it to relocate itself, and it needs no run-time loader.
set(CPACK_RPM_SPEC_INSTALL_POST "/bin/true")
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${CPACK_PACKAGE_CONTACT}
%define _build_id_links none
%define _buildhost reproducible
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%global __requires_exclude ^rtld[(]GNU_HASH[)]$")

# The Arch Linux package: stalewood-<version>-1-x86_64.pkg.tar.zst, its machine
# the build's (the target's when cross-building). cpack installs the arch
# component into a staging tree and packaging/arch/make-package.cmake has
# makepkg pack that tree with the PKGBUILD made from packaging/arch/PKGBUILD.in.
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/arch/make-package.cmake)
set(CPACK_STALEWOOD_ARCH_PKGREL ${STALEWOOD_ARCH_PKGREL})
set(CPACK_STALEWOOD_ARCH_MACHINE ${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_STALEWOOD_ARCH_FILE ${stalewood_arch})
set(CPACK_STALEWOOD_SBOM_FILE ${stalewood_sbom})
set(CPACK_STALEWOOD_ARCH_LICENSE "${stalewood_arch_license}")
# The SBOM beside the packages (packaging/sbom.cmake).
set(CPACK_STALEWOOD_PARTS ${PROJECT_BINARY_DIR}/notices/parts.cmake)
set(CPACK_STALEWOOD_SOURCE_DIR ${PROJECT_SOURCE_DIR})
# The PKGBUILD as published, with the source archive it names, in aur/.
add_custom_target(aur
  COMMAND ${CMAKE_COMMAND} -D source_dir=${PROJECT_SOURCE_DIR} -D output=${PROJECT_BINARY_DIR}/aur
          -D version=${PROJECT_VERSION} -D pkgrel=${STALEWOOD_ARCH_PKGREL}
          -P ${CMAKE_CURRENT_LIST_DIR}/arch/aur.cmake
  COMMENT "The published PKGBUILD and its source archive, in aur/"
  VERBATIM)

include(CPack)
