#!/usr/bin/env bash
# The RPM build recipe (in packaging/rpm/) works as a
# distribution's packager runs it: rpmbuild -ta on the source archive
# finds it there, builds the tool with the distribution's flags, linked
# dynamically, runs the tests (%check) and packs the rpm tree; rpm installs
# the package into a root of its own, where the installed tool reports on
# a repository. Its version and changelog are the project's.
#
# Debian's rpm database is empty, so that neither rpmbuild nor rpm finds
# what the recipe and the package require (cmake, gtest-devel, git-core):
# both run with --nodeps, the build tools being Debian's.
#
# usage: rpm_recipe.sh <source dir> <version> <machine>
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
# shellcheck source=source_tarball.sh
. "$(dirname "$0")/source_tarball.sh"
source=$1
version=$2
machine=$3
recipe=$source/packaging/rpm/stalewood.spec

[[ $(rpmspec -q --qf '%{VERSION}\n' "$recipe" 2>/dev/null | head -n 1) == "$version" ]] ||
  fail "the recipe's Version is not $version"
sed -n '/^%changelog$/,$p' "$recipe" | tail -n +2 | cmp -s - "$source/packaging/rpm/changelog" ||
  fail "the recipe's %changelog is not packaging/rpm/changelog"

tarball=$(source_tarball "$scratch" "$version")
top=$scratch/rpmbuild
if ! rpmbuild -ta --nodeps --define "_topdir $top" "$tarball" >"$scratch/log" 2>&1; then
  grep -v '^ *\(Start\|[0-9]*/[0-9]* Test .*Passed\)' "$scratch/log" | tail -n 80
  echo "FAIL: rpmbuild -ta $(basename "$tarball")"
  exit 1
fi
grep -q '^+ ctest --test-dir build' "$scratch/log" || fail "rpmbuild ran no %check"
rpm_file=$(find "$top/RPMS" -name "stalewood-$version-*.$machine.rpm")
require_file "$rpm_file"
[[ $(rpm -qp --qf '%{LICENSE}' "$rpm_file") == MIT ]] || fail "License: $(rpm -qp --qf '%{LICENSE}' "$rpm_file")"

root=$scratch/root
as_root=()
((EUID == 0)) || as_root=(unshare --map-root-user)
"${as_root[@]}" rpm --root "$root" --initdb && "${as_root[@]}" rpm --root "$root" -i --nodeps "$rpm_file" ||
  fail "rpm --root -i $(basename "$rpm_file")"
tool=$root/usr/bin/stalewood
readelf -dW "$tool" | grep -q 'NEEDED.*libstdc++' || fail "the tool is not linked dynamically with libstdc++"
bash "$(dirname "$0")/../lib/report_check.sh" "$tool" || fail "the installed tool's report"
finish "rpmbuild -ta builds $(basename "$rpm_file") from the source archive, its tests run, and it installs"
