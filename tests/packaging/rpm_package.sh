#!/usr/bin/env bash
# The RPM that cpack made (packaging.release) has the expected header
# (name, version, release, machine, licence, Requires: git alone, since
# the tool is the static one, static_tool.sh), holds exactly the RPM tree
# (tree.sh) under /usr, owned by root with the usual modes, README and
# licence marked as documentation and licence as the tree marks them, and
# owns no directory of the system's. Installed with rpm --root into a
# scratch tree, it lays out that tree, rpm
# verifies every file, the installed tool reports on a real repository, and
# removing the package leaves no file, nor a directory of its own, behind.
#
# rpm cannot resolve dependencies here: its database in the scratch tree
# holds no package, so git, present on this machine as a Debian package, is
# not found. --nodeps skips that; the header's Requires
# are checked above instead.
#
# A package for another machine is installed all the same (--ignorearch),
# and its tool run through the EMULATOR command given (qemu-user).
#
# usage: rpm_package.sh <rpm> <version>-<release> <machine> <source dir> [EMULATOR...]
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
# shellcheck source=../lib/tree.sh
. "$(dirname "$0")/../lib/tree.sh"
# shellcheck source=static_tool.sh
. "$(dirname "$0")/static_tool.sh"
rpm_file=$1
version=$2
machine=$3
source=$4
emulator=("${@:5}")
require_file "$rpm_file"

tag() { rpm -qp --qf "%{$1}" "$rpm_file" 2>/dev/null; }
[[ $(tag NAME) == stalewood ]] || fail "Name: $(tag NAME)"
[[ $(tag VERSION)-$(tag RELEASE) == "$version" ]] || fail "Version-Release: $(tag VERSION)-$(tag RELEASE), expected $version"
[[ $(tag ARCH) == "$machine" ]] || fail "Arch: $(tag ARCH), expected $machine"
[[ $(tag LICENSE) == "MIT AND LGPL-2.1-or-later AND GPL-3.0-or-later WITH GCC-exception-3.1" ]] ||
  fail "License: $(tag LICENSE)"
provides=$(rpm -qp --provides "$rpm_file" | grep '^bundled' | paste -sd ' ')
[[ $provides =~ ^bundled\(glibc\)\ =\ [0-9.]+\ bundled\(libgcc\)\ =\ [0-9.]+\ bundled\(libstdc\+\+\)\ =\ [0-9.]+$ ]] ||
  fail "Provides: $provides"
# Besides git, only what rpm itself provides (rpmlib(...)).
requires=$(rpm -qp --requires "$rpm_file" 2>/dev/null)
[[ $(grep -v '^rpmlib(' <<<"$requires") == git ]] || fail "Requires other than git:"$'\n'"$requires"

# One line a file or directory: mode owner path.
contents=$(rpm -qp --qf '[%{FILEMODES:perms} %{FILEUSERNAME}:%{FILEGROUPNAME} %{FILENAMES}\n]' "$rpm_file")
check_modes "$contents" rpm /usr/ root:root
awk '$1 ~ /^d/ && $3 ~ /^(\/|\/usr(\/bin|\/share|\/share\/man|\/share\/man\/man1|\/share\/doc|\/share\/licenses)?)$/ {
       print "FAIL: owns a directory of the system: " $0; bad = 1 }
     END { exit bad }' <<<"$contents" || failures=$((failures + 1))
diff -u --label "rpm:doc in the tree" --label "rpm -qd" <(tree_marked rpm doc | sed 's|^|/usr/|') \
  <(rpm -qpd "$rpm_file" | grep -v '^/usr/share/man/') || fail "the documentation files differ"
diff -u --label "rpm:license in the tree" --label "rpm -qL" <(tree_marked rpm license | sed 's|^|/usr/|') \
  <(rpm -qpL "$rpm_file") || fail "the licence files differ"

# Root installs directly, anyone else as root of a user namespace of their own.
as_root=()
((EUID == 0)) || as_root=(unshare --map-root-user)
root=$scratch/root
install=(--install --nodeps)
[[ $machine == "$(uname -m)" ]] || install+=(--ignorearch)
step "${as_root[@]}" rpm --root "$root" "${install[@]}" "$rpm_file"
check_tree "$root/usr" rpm "$source"
verified=$("${as_root[@]}" rpm --root "$root" --verify --nodeps stalewood 2>&1) ||
  fail "rpm --verify after installing:"$'\n'"$verified"

tool=$root/usr/bin/stalewood
check_static_tool "$tool"
screen=$("${emulator[@]}" "$tool" -V 2>&1) && [[ $screen == *"stalewood v${version%-*} "* ]] ||
  fail "installed usr/bin/stalewood -V: $screen"
bash "$(dirname "$0")/../lib/report_check.sh" "${emulator[@]}" "$tool" || fail "the installed tool's report"

"${as_root[@]}" rpm --root "$root" --erase --nodeps stalewood >"$scratch/log" 2>&1 ||
  fail "rpm --erase: $(<"$scratch/log")"
# What is left is the system's directories, which rpm made for the package.
left=$(cd "$root" && find usr ! -type d; find usr -depth -type d -path '*stalewood*')
[[ -z $left ]] || fail "left after rpm --erase:"$'\n'"$left"

finish "$(basename "$rpm_file") installs the tree Fedora and openSUSE expect, and its tool works"
