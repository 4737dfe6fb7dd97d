#!/usr/bin/env bash
# Makes the packages the way doc/install.md does: configures and builds with a
# release preset (release, or release-arm64 for the arm64 packages) in a
# build directory of its own, then runs cpack there, which makes the .deb
# and the portable archive, into a package directory of its own (-B), which
# must hold nothing else.
# The other deb and archive checks use what it leaves in the package directory.
#
# usage: release_build.sh <cmake> <cpack> <source dir> <build dir> <package dir> [<preset>]
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
cmake=$1
cpack=$2
source=$3
build=$4
packages=$5
preset=${6:-release}

step "$cmake" -S "$source" -B "$build" --preset "$preset"
step "$cmake" --build "$build"
rm -rf "$packages"
step bash -c 'cd "$1" && "$2" -B "$3"' cpack "$build" "$cpack" "$packages"
echo "cpack made:" && ls -lA "$packages"
# cpack -B leaves what was asked for alone: the packages, their SBOM,
# SHA256SUMS, and the JSON file the External generator writes beside the
# Arch package.
for file in "$packages"/* "$packages"/.[!.]*; do
  [[ -e $file ]] || continue
  case ${file##*/} in
    *.deb | *.rpm | *.tar.gz | *.pkg.tar.zst | *.cdx.json | SHA256SUMS | .cpack-external.json) ;;
    *) fail "cpack -B left ${file##*/} in $packages" ;;
  esac
done
finish "cpack made the packages"
