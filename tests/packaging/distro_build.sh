#!/usr/bin/env bash
# A distribution's packager builds the tool as doc/packaging.md says, the
# way a Debian package build does: from the source archive, with the flags
# of dpkg-buildflags (hardening=+all), linked dynamically with the system's
# C library and C++ runtime, offline (in a network namespace of its own,
# where one can be made), the tests run but the release checks, then
# installed with DESTDIR. The installed tree is the tool's of
# packaging/installed-tree.txt, the tool carries the flags' marks (immediate
# binding from -z now, fortified calls) and needs libstdc++, and it reports
# on a repository.
#
# usage: distro_build.sh <source dir> <version>
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
# shellcheck source=../lib/tree.sh
. "$(dirname "$0")/../lib/tree.sh"
# shellcheck source=source_tarball.sh
. "$(dirname "$0")/source_tarball.sh"
source=$1
version=$2

tarball=$(source_tarball "$scratch" "$version")
tar -xzf "$tarball" -C "$scratch" || fail "cannot unpack $tarball"
top=$scratch/stalewood-$version
offline=(unshare --map-root-user --net)
((EUID == 0)) && offline=(unshare --net)
if ! "${offline[@]}" true 2>/dev/null; then
  echo "NOTE: no network namespace can be made here: the build runs with the network"
  offline=()
fi
# What dh_auto_configure hands CMake: the preprocessor flags go with the
# compiler's.
flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh) || fail "dpkg-buildflags"
eval "$flags"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS" CFLAGS LDFLAGS
step "${offline[@]}" cmake -S "$top" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DSTALEWOOD_PORTABLE=OFF -DSTALEWOOD_STATIC_RUNTIME=OFF -DSTALEWOOD_BENCH=OFF
step "${offline[@]}" cmake --build "$scratch/build"
step "${offline[@]}" ctest --test-dir "$scratch/build" --output-on-failure -LE release
dest=$scratch/dest
DESTDIR=$dest step cmake --install "$scratch/build"

check_tree "$dest/usr" tool "$top"
tool=$dest/usr/bin/stalewood
dynamic=$(readelf -dW "$tool") || fail "readelf -d $tool"
grep -q 'NEEDED.*libstdc++' <<<"$dynamic" || fail "the tool is not linked dynamically with libstdc++"
grep -Eq 'FLAGS.*(BIND_)?NOW' <<<"$dynamic" || fail "the tool was linked without dpkg-buildflags' LDFLAGS (-z now)"
readelf -sW --dyn-syms "$tool" | grep -q '__[a-z]*_chk' || fail "the tool calls no fortified function: no -D_FORTIFY_SOURCE"
bash "$(dirname "$0")/../lib/report_check.sh" "$tool" || fail "the installed tool's report"
finish "built from $(basename "$tarball") with dpkg-buildflags' flags, offline, tested and installed"
