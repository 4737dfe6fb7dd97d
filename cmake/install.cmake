# Installed layout, the Debian package, the RPM and the portable archive.
#
#   cmake --install build/release --prefix /usr/local     (DESTDIR is honoured)
#   cd build/release && cpack        -> stalewood_<version>-<revision>_<arch>.deb
#                                       stalewood-<version>-<release>.<machine>.rpm
#                                       stalewood-<version>-linux-<machine>.tar.gz
#                                       stalewood-<version>-<pkgrel>-<machine>.pkg.tar.zst
#   (cpack -G DEB, -G RPM, -G TGZ or -G External makes only one of them)
#
# What goes where is the table in cmake/installed-tree.txt, read here into
# one install component per package kind:
#
#   tool      what cmake --install puts under a prefix, the tool linked
#             dynamically against the C library of the machine it is built on;
#   portable  the tree of the .tar.gz, with the fully static tool
#             (portable/stalewood), which the .deb and the RPM ship too, so
#             that they install wherever the kernel runs it (CONTRIBUTING.md
#             says why);
#   deb       the tree of the .deb, under /usr, as Debian policy asks
#             (compressed man page and changelog, a machine-readable
#             copyright file holding the licence, lintian's overrides);
#   rpm       the tree of the RPM, under /usr, where Fedora's and openSUSE's
#             shells look, README and licence marked as such;
#   arch      the tree of the Arch Linux package, under /usr, with the fully
#             static tool; makepkg packs it (cmake/arch/, cpack's External
#             generator).
#
# Only "tool" is installed by a plain cmake --install; the others are
# EXCLUDE_FROM_ALL, and cpack picks the one of each generator
# (cmake/cpack-generators.cmake.in, which also fixes the packages' time
# stamps); cmake/finish-packages.cmake then packs the .deb and the archive
# again, the same whoever builds them (rpmbuild makes the RPM so itself),
# and writes SHA256SUMS beside all of them.

set(stalewood_tree_file ${CMAKE_CURRENT_LIST_DIR}/installed-tree.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${stalewood_tree_file})

# The package kinds this machine can make: every package needs the static
# tool (a static C library), the .deb, the RPM and the Arch package gzip for
# their compressed files, the RPM rpmbuild, the Arch package makepkg. No RPM
# and no Arch package is made for 32-bit Arm, for which Fedora and Arch Linux
# build nothing.
find_program(STALEWOOD_GZIP gzip)
find_program(STALEWOOD_RPMBUILD rpmbuild)
find_program(STALEWOOD_MAKEPKG makepkg)
set(stalewood_kinds tool)
if(STALEWOOD_PORTABLE_BUILT)
  list(APPEND stalewood_kinds portable)
  if(STALEWOOD_GZIP)
    list(APPEND stalewood_kinds deb)
  else()
    message(STATUS "No gzip: the Debian package and the RPM are not made")
  endif()
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
    message(STATUS "No RPM and no Arch package for ${CMAKE_SYSTEM_PROCESSOR}: "
                   "Fedora and Arch Linux build none for 32-bit Arm")
  else()
    if(STALEWOOD_GZIP AND STALEWOOD_RPMBUILD)
      list(APPEND stalewood_kinds rpm)
    elseif(STALEWOOD_GZIP)
      message(STATUS "No rpmbuild: the RPM is not made")
    endif()
    if(STALEWOOD_GZIP AND STALEWOOD_MAKEPKG)
      list(APPEND stalewood_kinds arch)
    elseif(STALEWOOD_GZIP)
      message(STATUS "No makepkg: the Arch Linux package is not made")
    endif()
  endif()
else()
  message(STATUS "No static tool: no package is made")
endif()

set(stalewood_gzipped)
# The RPM's %doc and %license lines (CPACK_RPM_USER_FILELIST).
set(stalewood_rpm_marked)

file(STRINGS ${stalewood_tree_file} stalewood_tree REGEX "^[^#]")
foreach(line IN LISTS stalewood_tree)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(POP_FRONT fields path how from)
  get_filename_component(dir ${path} DIRECTORY)
  get_filename_component(name ${path} NAME)

  # What is installed: made in the build tree where it is not a source file.
  if(how STREQUAL "file")
    set(file ${PROJECT_SOURCE_DIR}/${from})
  elseif(how STREQUAL "link")
    # Installed as it is: relative, to a file in the same directory.
    set(file ${PROJECT_BINARY_DIR}/links/${path})
    get_filename_component(link_dir ${file} DIRECTORY)
    file(MAKE_DIRECTORY ${link_dir})
    file(CREATE_LINK ${from} ${file} SYMBOLIC)
  elseif(how STREQUAL "gzip")
    set(file ${PROJECT_BINARY_DIR}/gzip/${path})
    if(STALEWOOD_GZIP)
      get_filename_component(gzip_dir ${file} DIRECTORY)
      string(REGEX REPLACE "\\.gz$" "" plain ${file})
      add_custom_command(OUTPUT ${file}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${gzip_dir}
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${from} ${plain}
        COMMAND ${STALEWOOD_GZIP} -9nf ${plain}
        DEPENDS ${PROJECT_SOURCE_DIR}/${from}
        COMMENT "Compressing ${from} for ${path}"
        VERBATIM)
      list(APPEND stalewood_gzipped ${file})
    endif()
  elseif(NOT how STREQUAL "program")
    message(FATAL_ERROR "${stalewood_tree_file}: ${path}: no way to install \"${how}\"")
  endif()

  foreach(kind IN LISTS fields)
    set(mark)
    if(kind MATCHES "^(.*):(.*)$")
      set(kind ${CMAKE_MATCH_1})
      set(mark ${CMAKE_MATCH_2})
    endif()
    if(NOT kind IN_LIST stalewood_kinds)
      continue()
    endif()
    set(exclude)
    if(NOT kind STREQUAL "tool")
      set(exclude EXCLUDE_FROM_ALL)
    endif()
    if(how STREQUAL "program")
      set(target stalewood_portable)
      if(kind STREQUAL "tool")
        set(target stalewood)
      endif()
      install(TARGETS ${target} RUNTIME DESTINATION ${dir} COMPONENT ${kind} ${exclude})
      if(kind STREQUAL "tool")
        # Said where the user sees it: an install without --strip keeps
        # the tool's symbols.
        install(CODE "if(NOT CMAKE_INSTALL_DO_STRIP)
                        message(STATUS \"${path} keeps its symbols; cmake --install ${PROJECT_BINARY_DIR} --strip strips it\")
                      endif()"
                COMPONENT ${kind})
      else()
        # Stripped the way Debian's dh_strip does, .comment and .note
        # sections included.
        install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${path}\"
                        COMMAND_ERROR_IS_FATAL ANY)"
                COMPONENT ${kind} ${exclude})
      endif()
    else()
      install(FILES ${file} DESTINATION ${dir} RENAME ${name} COMPONENT ${kind} ${exclude})
    endif()
    if(kind STREQUAL "rpm" AND mark)
      list(APPEND stalewood_rpm_marked "%${mark} /usr/${path}")
    endif()
  endforeach()
endforeach()
if(stalewood_gzipped)
  add_custom_target(stalewood_gzip_files ALL DEPENDS ${stalewood_gzipped})
endif()

# --- CPack ------------------------------------------------------------------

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
set(CPACK_GENERATOR "")
if(deb IN_LIST stalewood_kinds)
  list(APPEND CPACK_GENERATOR DEB)
endif()
if(rpm IN_LIST stalewood_kinds)
  list(APPEND CPACK_GENERATOR RPM)
endif()
if(STALEWOOD_PORTABLE_BUILT)
  list(APPEND CPACK_GENERATOR TGZ)
endif()
if(arch IN_LIST stalewood_kinds)
  list(APPEND CPACK_GENERATOR External)
endif()
# Each generator installs its own component (see the top of this file).
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack-generators.cmake.in
               ${PROJECT_BINARY_DIR}/cpack-generators.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-generators.cmake)
# Gives every installed file the packages' one time stamp, and packs the
# .deb and the archive again in a reproducible way and writes SHA256SUMS.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/stamp-packages.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/finish-packages.cmake)
# Keep build trees and editor litter out of a source package, should one be made.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/bench/cache/" "/fuzz/corpus-run/")

# The archive: stalewood-0.1.0-linux-x86_64.tar.gz, holding one directory of
# that name with the tree below it.
string(TOLOWER "${CMAKE_SYSTEM_NAME}" stalewood_system)
set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-${stalewood_system}-${CMAKE_SYSTEM_PROCESSOR}")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # stalewood_0.1.0-1_amd64.deb
set(CPACK_DEBIAN_PACKAGE_RELEASE ${STALEWOOD_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvex Labs <packages@quorvexlabs.dev>")
# dpkg-shlibdeps adds the shared libraries the tool needs: none, since the
# packaged tool is static, but it is asked all the same, so that the
# package would say so if that changed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "git")
set(CPACK_DEBIAN_PACKAGE_SECTION "vcs")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")

# The RPM: stalewood-0.1.0-1.x86_64.rpm, its machine the build's (the
# target's when cross-building), as rpmbuild names it.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_ARCHITECTURE ${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_RPM_PACKAGE_RELEASE ${STALEWOOD_RPM_RELEASE})
set(CPACK_RPM_PACKAGE_LICENSE "MIT")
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
# SOURCE_DATE_EPOCH (cmake/cpack-generators.cmake.in), the build host a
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

# The Arch Linux package: stalewood-0.1.0-1-x86_64.pkg.tar.zst, its machine
# the build's (the target's when cross-building). cpack installs the arch
# component into a staging tree and cmake/arch/make-package.cmake has
# makepkg pack that tree with the PKGBUILD made from cmake/arch/PKGBUILD.in.
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/arch/make-package.cmake)
set(CPACK_STALEWOOD_ARCH_PKGREL ${STALEWOOD_ARCH_PKGREL})
set(CPACK_STALEWOOD_ARCH_MACHINE ${CMAKE_SYSTEM_PROCESSOR})
# The PKGBUILD as published, with the source archive it names, in aur/.
add_custom_target(aur
  COMMAND ${CMAKE_COMMAND} -D source_dir=${PROJECT_SOURCE_DIR} -D output=${PROJECT_BINARY_DIR}/aur
          -D version=${PROJECT_VERSION} -D pkgrel=${STALEWOOD_ARCH_PKGREL}
          -P ${CMAKE_CURRENT_LIST_DIR}/arch/aur.cmake
  COMMENT "The published PKGBUILD and its source archive, in aur/"
  VERBATIM)

include(CPack)
