#!/usr/bin/env bash
# The PKGBUILD as published works as an AUR user runs it: the aur target of
# the release build (packaging.release) writes it with the source archive
# it names, and makepkg, as an unprivileged user (packaging/arch/makepkg.sh),
# checks the archive against the PKGBUILD's checksum, builds the tool from
# it the way Arch builds its packages (linked dynamically, with makepkg's
# flags), runs the tests (check()) and packs the package. That package
# passes the checks of the project's own (arch_package.sh), as the
# dynamically linked one with the licence MIT alone and no notices, and
# holds the files of the project's package but the notices.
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

grep -q '100% tests passed' "$scratch/log" || fail "makepkg ran no tests (check()):"$'\n'"$(tail -n 30 "$scratch/log")"

built=$scratch/out/$name
version=${name#stalewood-}
version=${version%-"$machine".pkg.tar.zst}
bash "$(dirname "$0")/arch_package.sh" "$built" "$version" "$machine" dynamic "$source" ||
  fail "the package made from the published PKGBUILD"
files() { bsdtar -tf "$1" | grep -v -e '^\.' -e 'THIRD-PARTY-NOTICES$' | LC_ALL=C sort; }
difference=$(diff <(files "$package") <(files "$built"))
[[ -z $difference ]] || fail "its files differ from the project's package's but the notices:"$'\n'"$difference"

finish "the published PKGBUILD builds $name from its source archive, dynamically, with its tests"
