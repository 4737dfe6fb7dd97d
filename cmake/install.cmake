# Installed layout and the Debian package.
#
#   cmake --install build/release --prefix /usr/local     (DESTDIR is honoured)
#   cd build/release && cpack -G DEB                       -> stalewood_<version>_<arch>.deb
#
# Both ship the same tree: the tool, its man page, the bash and zsh
# completions, and the README and licence.

include(GNUInstallDirs)

install(TARGETS stalewood RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/stalewood.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# bash-completion loads a completion lazily from a file named after the command.
install(FILES ${PROJECT_SOURCE_DIR}/completions/stalewood.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME stalewood)
install(FILES ${PROJECT_SOURCE_DIR}/completions/_stalewood
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
# CMAKE_INSTALL_DOCDIR is share/doc/<project name>.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorvex Labs")
set(CPACK_PACKAGE_CONTACT "Quorvex Labs")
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
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
# Keep build trees and editor litter out of a source package, should one be made.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/" "/bench/cache/" "/fuzz/corpus-run/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # stalewood_0.1.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvex Labs")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "git")
set(CPACK_DEBIAN_PACKAGE_SECTION "vcs")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

include(CPack)
