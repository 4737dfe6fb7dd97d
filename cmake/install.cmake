# Installed layout, the Debian package and the portable archive.
#
#   cmake --install build/release --prefix /usr/local     (DESTDIR is honoured)
#   cd build/release && cpack        -> stalewood_<version>-<revision>_<arch>.deb
#                                       stalewood-<version>-linux-<machine>.tar.gz
#   (cpack -G DEB or cpack -G TGZ makes only one of them)
#
# Three install components make three trees:
#
#   tool      what cmake --install puts under a prefix: bin/stalewood (linked
#             dynamically against the C library), the man page, the bash
#             completion, the zsh completion in share/zsh/site-functions, the
#             fish completion in share/fish/vendor_completions.d (and the
#             snippet for "git stalewood" in share/fish/vendor_conf.d), and
#             the README and licence in share/doc/stalewood/.
#   portable  the tree of the .tar.gz: the same, but with the fully static
#             tool (portable/stalewood).
#   deb       the tree of the .deb, under /usr: the tool stripped, the man
#             page compressed, the zsh completion in
#             share/zsh/vendor-completions (where Debian's zsh looks; the
#             fish completion's directory is where Debian's fish looks), and
#             in share/doc/stalewood/ the README, a Debian changelog and a
#             machine-readable copyright file (which holds the licence), and
#             lintian's overrides (cmake/debian/lintian-overrides).
#
# Every tree also has the tool as a Git command: bin/git-stalewood, a link to
# bin/stalewood, which "git stalewood" runs; the man page under the name
# "git help stalewood" opens, git-stalewood.1 (a link to stalewood.1); and the
# completions for "git stalewood": bash's git-stalewood (a link to the
# stalewood file, which defines both), zsh's _git-stalewood and fish's
# git-stalewood.fish and its start-up snippet.
#
# Only "tool" is installed by a plain cmake --install; the other two are
# EXCLUDE_FROM_ALL, and cpack picks the one of each generator
# (cmake/cpack-generators.cmake.in, which also fixes the packages' time
# stamps); cmake/finish-packages.cmake then packs each package again, the
# same whoever builds it, and writes SHA256SUMS beside them.

include(GNUInstallDirs)

set(stalewood_zsh_vendor_dir ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
set(stalewood_zsh_site_dir ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
set(stalewood_bash_dir ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
set(stalewood_man_dir ${CMAKE_INSTALL_MANDIR}/man1)
set(stalewood_fish_dir ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
set(stalewood_fish_conf_dir ${CMAKE_INSTALL_DATADIR}/fish/vendor_conf.d)

# The links, made in the build tree and installed as they are (relative, to
# a file in the same directory). bin/ and the bash completions share one.
set(stalewood_links ${PROJECT_BINARY_DIR}/links)
file(MAKE_DIRECTORY ${stalewood_links})
foreach(pair "git-stalewood:stalewood" "git-stalewood.1:stalewood.1" "git-stalewood.1.gz:stalewood.1.gz")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 name)
  list(GET pair 1 target)
  file(CREATE_LINK ${target} ${stalewood_links}/${name} SYMBOLIC)
endforeach()

# Strips the installed tool the way Debian's dh_strip does, .comment and
# .note sections included.
function(stalewood_install_strip component)
  install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/stalewood\"
                  COMMAND_ERROR_IS_FATAL ANY)"
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()

# The files for "git stalewood" and fish, under the prefix of a component;
# the man page link is named after the page the component installs.
function(stalewood_install_git_and_fish component man_link)
  set(exclude)
  if(NOT component STREQUAL "tool")
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  install(FILES ${stalewood_links}/git-stalewood DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component} ${exclude})
  install(FILES ${stalewood_links}/${man_link} DESTINATION ${stalewood_man_dir} COMPONENT ${component} ${exclude})
  install(FILES ${stalewood_links}/git-stalewood DESTINATION ${stalewood_bash_dir} COMPONENT ${component} ${exclude})
  install(FILES ${PROJECT_SOURCE_DIR}/completions/stalewood.fish ${PROJECT_SOURCE_DIR}/completions/git-stalewood.fish
          DESTINATION ${stalewood_fish_dir} COMPONENT ${component} ${exclude})
  install(FILES ${PROJECT_SOURCE_DIR}/completions/git-stalewood.conf.fish
          DESTINATION ${stalewood_fish_conf_dir} RENAME git-stalewood.fish COMPONENT ${component} ${exclude})
endfunction()

# --- tool: cmake --install -------------------------------------------------

install(TARGETS stalewood RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
install(FILES ${PROJECT_SOURCE_DIR}/man/stalewood.1 DESTINATION ${stalewood_man_dir} COMPONENT tool)
# bash-completion loads a completion lazily from a file named after the command.
install(FILES ${PROJECT_SOURCE_DIR}/completions/stalewood.bash
        DESTINATION ${stalewood_bash_dir} RENAME stalewood COMPONENT tool)
install(FILES ${PROJECT_SOURCE_DIR}/completions/_stalewood ${PROJECT_SOURCE_DIR}/completions/_git-stalewood
        DESTINATION ${stalewood_zsh_site_dir} COMPONENT tool)
stalewood_install_git_and_fish(tool git-stalewood.1)
# CMAKE_INSTALL_DOCDIR is share/doc/<project name>.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT tool)

# --- portable: the .tar.gz -------------------------------------------------

if(STALEWOOD_PORTABLE_BUILT)
  install(TARGETS stalewood_portable RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT portable EXCLUDE_FROM_ALL)
  stalewood_install_strip(portable)
  install(FILES ${PROJECT_SOURCE_DIR}/man/stalewood.1 DESTINATION ${stalewood_man_dir}
          COMPONENT portable EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/completions/stalewood.bash
          DESTINATION ${stalewood_bash_dir} RENAME stalewood COMPONENT portable EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/completions/_stalewood ${PROJECT_SOURCE_DIR}/completions/_git-stalewood
          DESTINATION ${stalewood_zsh_site_dir} COMPONENT portable EXCLUDE_FROM_ALL)
  stalewood_install_git_and_fish(portable git-stalewood.1)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT portable EXCLUDE_FROM_ALL)
endif()

# --- deb: the Debian package ------------------------------------------------

# The man page and the changelog go in compressed, as Debian policy asks:
# gzip -9n, so that the files carry no name or time stamp of their own.
find_program(STALEWOOD_GZIP gzip)
if(STALEWOOD_GZIP)
  set(deb_files ${PROJECT_BINARY_DIR}/deb)
  foreach(pair "man/stalewood.1:stalewood.1" "cmake/debian/changelog:changelog.Debian")
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 source)
    list(GET pair 1 name)
    add_custom_command(OUTPUT ${deb_files}/${name}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${deb_files}
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${deb_files}/${name}
      COMMAND ${STALEWOOD_GZIP} -9nf ${deb_files}/${name}
      DEPENDS ${PROJECT_SOURCE_DIR}/${source}
      COMMENT "Compressing ${name} for the Debian package"
      VERBATIM)
    list(APPEND deb_compressed ${deb_files}/${name}.gz)
  endforeach()
  add_custom_target(stalewood_deb_files ALL DEPENDS ${deb_compressed})

  install(TARGETS stalewood RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT deb EXCLUDE_FROM_ALL)
  stalewood_install_strip(deb)
  install(FILES ${deb_files}/stalewood.1.gz DESTINATION ${stalewood_man_dir} COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/completions/stalewood.bash
          DESTINATION ${stalewood_bash_dir} RENAME stalewood COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/completions/_stalewood ${PROJECT_SOURCE_DIR}/completions/_git-stalewood
          DESTINATION ${stalewood_zsh_vendor_dir} COMPONENT deb EXCLUDE_FROM_ALL)
  stalewood_install_git_and_fish(deb git-stalewood.1.gz)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${deb_files}/changelog.Debian.gz
                ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT deb EXCLUDE_FROM_ALL)
  # Each override says why the tag does not apply.
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME stalewood COMPONENT deb EXCLUDE_FROM_ALL)
else()
  message(STATUS "No gzip: the Debian package is not made")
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
if(STALEWOOD_GZIP)
  list(APPEND CPACK_GENERATOR DEB)
endif()
if(STALEWOOD_PORTABLE_BUILT)
  list(APPEND CPACK_GENERATOR TGZ)
endif()
# Each generator installs its own component (see the top of this file).
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack-generators.cmake.in
               ${PROJECT_BINARY_DIR}/cpack-generators.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-generators.cmake)
# Packs the archive again in a reproducible way and writes SHA256SUMS.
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
# dpkg-shlibdeps adds the C library the tool is linked against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "git")
set(CPACK_DEBIAN_PACKAGE_SECTION "vcs")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")

include(CPack)
