# The install rules: what cmake --install puts under a prefix, and what each
# package holds (cpack makes the packages, packaging/cpack.cmake).
#
#   cmake --install build/release --prefix /usr/local     (DESTDIR is honoured)
#   cd build/release && cpack        -> stalewood_<version>-<revision>_<arch>.deb
#                                       stalewood-<version>-<release>.<machine>.rpm
#                                       stalewood-<version>-linux-<machine>.tar.gz
#                                       stalewood-<version>-<pkgrel>-<machine>.pkg.tar.zst
#   (cpack -G DEB, -G RPM, -G TGZ or -G External makes only one of them)
#
# What goes where is the table in packaging/installed-tree.txt, read here into
# one install component per package kind:
#
#   tool      what cmake --install puts under a prefix, the tool linked
#             dynamically against the C library of the machine it is built on;
#   portable  the tree of the .tar.gz, with the fully static tool
#             (portable/stalewood), which every package ships too, so that
#             they install wherever the kernel runs it (doc/packaging.md says
#             why);
#   deb       the tree of the .deb, under /usr, as Debian policy asks
#             (compressed man page and changelog, a machine-readable
#             copyright file holding the licence, lintian's overrides);
#   rpm       the tree of the RPM, under /usr, where Fedora's and openSUSE's
#             shells look, README and licence marked as such;
#   arch      the tree of the Arch Linux package, under /usr, with the fully
#             static tool; makepkg packs it (packaging/arch/, cpack's External
#             generator).
#
# Only "tool" is installed by a plain cmake --install; the others are
# EXCLUDE_FROM_ALL, and cpack picks the one of each generator
# (packaging/cpack-generators.cmake.in, which also fixes the packages' time
# stamps); packaging/finish-packages.cmake then packs the .deb and the archive
# again, the same whoever builds them (rpmbuild makes the RPM so itself),
# and writes SHA256SUMS beside all of them.

set(stalewood_tree_file ${PROJECT_SOURCE_DIR}/packaging/installed-tree.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${stalewood_tree_file})

# The package kinds this machine can make: every package needs the static
# tool (a static C library) and the facts about what it is linked with
# (packaging/notices.cmake: a Debian build machine), the .deb, the RPM and
# the Arch package gzip for their compressed files, the RPM rpmbuild, the
# Arch package makepkg. No RPM and no Arch package is made for 32-bit Arm,
# for which Fedora and Arch Linux build nothing. A build without the static
# tool still has the rpm and arch components, with the dynamically linked
# tool and no notices: what a distribution's own package installs (the
# RPM build recipe in packaging/rpm/, the published PKGBUILD).
# Each package's file name and the target's Debian architecture, which
# packaging/notices.cmake and packaging/cpack.cmake read:
# stalewood_deb_arch, stalewood_deb and the others of names.cmake.
include(${PROJECT_SOURCE_DIR}/packaging/names.cmake)
stalewood_package_names(stalewood ${CMAKE_SYSTEM_PROCESSOR})
find_program(STALEWOOD_GZIP gzip)
find_program(STALEWOOD_RPMBUILD rpmbuild)
find_program(STALEWOOD_MAKEPKG makepkg)
set(stalewood_kinds tool)
set(stalewood_notices OFF)
if(STALEWOOD_PORTABLE_BUILT)
  include(${PROJECT_SOURCE_DIR}/packaging/notices.cmake)
endif()
set(stalewood_packages ${stalewood_notices})
if(stalewood_packages)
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
  if(STALEWOOD_GZIP AND NOT STALEWOOD_PORTABLE_BUILT)
    list(APPEND stalewood_kinds rpm arch)
  endif()
  message(STATUS "No static tool or no notices: no package is made")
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
  elseif(how STREQUAL "built")
    # Made at configure time (packaging/notices.cmake), for the packages only.
    if(NOT stalewood_notices)
      continue()
    endif()
    set(file ${PROJECT_BINARY_DIR}/${from})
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
      if(kind STREQUAL "tool" OR NOT STALEWOOD_PORTABLE_BUILT)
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
      elseif(NOT (kind STREQUAL "rpm" AND NOT STALEWOOD_PORTABLE_BUILT))
        # Stripped the way Debian's dh_strip does, .comment and .note
        # sections included; but not the RPM build recipe's dynamic tool,
        # which rpmbuild strips, keeping the debugging information apart.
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

