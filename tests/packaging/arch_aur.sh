#!/usr/bin/env bash
# The PKGBUILD as published works as an AUR user runs it: the aur target of
# the release build (packaging.release) writes it with the source archive
# it names, and makepkg, as an unprivileged user (packaging/arch/makepkg.sh),
# checks the archive against the PKGBUILD's checksum, builds the release
# preset from it and packs the package. That package passes the checks of
# the project's own (arch_package.sh) and holds the same files, byte for
# byte, as its .MTREE and .PKGINFO show (all but the .BUILDINFO, which
# holds the PKGBUILD's checksum): the same commit built either way
# gives the same package contents. That last needs the project's package
# made from the commit itself: with changes not committed (which the
# archive leaves out) it is left out, and so is the comparison of the tool
# with the portable archive's.
#
# Exits 77 (skipped) when the source is not a Git checkout, which the
# source archive is made from.
#
# usage: arch_aur.sh <cmake> <release build dir> <Arch package> <portable archive> <source dir>
# shellcheck source=../lib/lib.sh
source "$(dirname "$0")/../lib/lib.sh"
cmake=$1
build=$2
package=$3
archive=$4
source=$5

epoch=$(git -C "$source" log -1 --format=%ct 2>&1)
if [[ ! $epoch =~ ^[0-9]+$ ]]; then
  echo "SKIP: Git gives no last commit in $source, whose archive the PKGBUILD names: $(head -n 1 <<<"$epoch")"
  exit 77
fi
step "$cmake" --build "$build" --target aur
name=$(basename "$package")
machine=${name%.pkg.tar.zst}
machine=${machine##*-}
if ! bash "$source/packaging/arch/makepkg.sh" "$build/aur" "$scratch/out" CARCH="$machine" SOURCE_DATE_EPOCH="$epoch" \
  --nodeps >"$scratch/log" 2>&1; then
  cat "$scratch/log"
  echo "FAIL: makepkg with the published PKGBUILD"
  exit 1
fi
grep -q "stalewood-.*\.tar\.gz \.\.\. Passed" "$scratch/log" ||
  fail "makepkg did not check the source archive against the PKGBUILD:"$'\n'"$(<"$scratch/log")"

built=$scratch/out/$name
version=${name#stalewood-}
version=${version%-"$machine".pkg.tar.zst}
committed=yes
git -C "$source" diff --quiet HEAD -- || committed=
[[ -n $committed ]] || { archive=- && echo "NOTE: changes not committed: the package is not compared with the project's"; }
bash "$(dirname "$0")/arch_package.sh" "$built" "$version" "$machine" "$archive" "$source" ||
  fail "the package made from the published PKGBUILD"
# The .BUILDINFO differs, and so does its line in the .MTREE: it holds the
# PKGBUILD's SHA-256, and the project's PKGBUILD has no checksum to fill in.
contents() { bsdtar -xOf "$1" "$2" | gzip -dcf | grep -v '^\./\.BUILDINFO '; }
for metadata in ${committed:+.PKGINFO .MTREE}; do
  difference=$(diff <(contents "$package" "$metadata") <(contents "$built" "$metadata"))
  [[ -z $difference ]] || fail "$metadata differs from the project's package's:"$'\n'"$(head -n 20 <<<"$difference")"
done

finish "the published PKGBUILD builds $name from its source archive, with the project's package's files"
