#!/usr/bin/env bash
# Makes the packages the way the README does: configures and builds with the
# release preset in a build directory of its own, then runs cpack there,
# which makes the .deb and the portable archive.
# The other deb and archive checks use what it leaves in the package directory.
#
# usage: release_build.sh <cmake> <cpack> <source dir> <build dir> <package dir>
set -u
cmake=$1
cpack=$2
source=$3
build=$4
packages=$5

log=$(mktemp)
trap 'rm -f "$log"' EXIT
step() {
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "FAIL: $*"
    exit 1
  fi
}
step "$cmake" -S "$source" -B "$build" --preset release
step "$cmake" --build "$build"
rm -rf "$packages"
step bash -c 'cd "$1" && "$2" -B "$3"' cpack "$build" "$cpack" "$packages"
rm -rf "$packages/_CPack_Packages"
echo "cpack made:" && ls -l "$packages"
