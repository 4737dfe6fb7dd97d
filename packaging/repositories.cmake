# cmake --build build/release --target repositories
#
# Writes build/release/repositories/: the signed apt, dnf/zypper and pacman
# repositories of a release, with its public key, index.html and a signed
# SHA256SUMS, from every package that packaging made and every package of
# the earlier releases STALEWOOD_PREVIOUS_DIRS gives (packaging/make-repositories.sh
# says what goes where), and build/release/stalewood-<version>-site-index.tar.gz,
# the tree's index files that the next release carries forward. The key is
# named when the target runs, by STALEWOOD_SIGNING_KEY in the environment;
# doc/releasing.md has the steps of a release.

set(STALEWOOD_REPOSITORY_URL "https://quorvexlabs.github.io/stalewood" CACHE STRING
    "Where the tree the repositories target writes is published: the address of its top directory")
# This build's packages and those of its siblings (build/release-arm64 beside
# build/release, and the like), wherever cpack was run in them; patterns are
# matched when the target runs.
set(STALEWOOD_PACKAGE_DIRS "${PROJECT_BINARY_DIR};${PROJECT_BINARY_DIR}-*" CACHE STRING
    "The directories whose packages the repositories target publishes (patterns allowed; relative to the build directory)")
# The earlier releases, each a directory of its files as its release page
# has them, checked by packaging/release before it sets this.
set(STALEWOOD_PREVIOUS_DIRS "" CACHE STRING
    "The directories of the earlier releases whose packages the repositories target publishes too (absolute paths)")

set(previous_options)
foreach(dir IN LISTS STALEWOOD_PREVIOUS_DIRS)
  list(APPEND previous_options --previous ${dir})
endforeach()
add_custom_target(repositories
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/make-repositories.sh ${previous_options}
          --site-index ${PROJECT_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}-site-index.tar.gz
          ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/repositories ${STALEWOOD_REPOSITORY_URL} ${STALEWOOD_PACKAGE_DIRS}
  COMMENT "Writing the signed package repositories into ${PROJECT_BINARY_DIR}/repositories"
  USES_TERMINAL
  VERBATIM)
unset(previous_options)
