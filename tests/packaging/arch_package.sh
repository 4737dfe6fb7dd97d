#!/usr/bin/env bash
# The Arch Linux package that cpack made (packaging.release) is named as
# pacman expects, has the expected .PKGINFO (name, version-pkgrel, machine,
# licence, depends on git alone), as pacman reads it too (pacman -Qip,
# -Qlp); holds makepkg's three metadata files and exactly the arch tree
# (tree.sh) under /usr, owned by root with the usual modes. Its tool is
# the fully static one, the portable archive's own, and reports on a real
# repository. pacman installs it into a root of its own, where every file
# matches the package's .MTREE (pacman -Qkk), and removes it, leaving no
# file behind.
#
# pacman cannot resolve dependencies here (its database holds no git):
# -dd waives them, and the .PKGINFO check above stands for them.
#
# With "dynamic" for the portable archive, the package is the published
# PKGBUILD's (arch_aur.sh): its tool linked dynamically, its licence MIT
# alone, and no notices.
#
# A package for another machine (the aarch64 one, cross-built) names the
# emulator that runs its tool here. With - for the portable archive, the
# tool is not compared with the archive's.
#
# usage: arch_package.sh <package> <version>-<pkgrel> <machine> <portable archive> <source dir> [EMULATOR...]
# shellcheck source=../lib/lib.sh
source "$(dirname "$0")/../lib/lib.sh"
# shellcheck source=../lib/tree.sh
source "$(dirname "$0")/../lib/tree.sh"
package=$1
version=$2
machine=$3
archive=$4
source=$5
emulator=("${@:6}")

name=$(basename "$package")
require_file "$package"
[[ $name == "stalewood-$version-$machine.pkg.tar.zst" ]] || fail "the package is named $name"

# .PKGINFO: one "key = value" a line, a key repeated for each value.
info=$(bsdtar -xOf "$package" .PKGINFO) || fail "no .PKGINFO in $name"
values() { sed -n "s/^$1 = //p" <<<"$info" | paste -sd ' '; }
[[ $(values pkgname) == stalewood ]] || fail "pkgname = $(values pkgname)"
[[ $(values pkgver) == "$version" ]] || fail "pkgver = $(values pkgver), expected $version"
[[ $(values arch) == "$machine" ]] || fail "arch = $(values arch), expected $machine"
licenses="MIT LGPL-2.1-or-later GPL-3.0-or-later WITH GCC-exception-3.1"
pacman_licenses="MIT  LGPL-2.1-or-later  GPL-3.0-or-later WITH GCC-exception-3.1"
if [[ $archive == dynamic ]]; then
  licenses=MIT pacman_licenses=MIT tree_built=no
fi
[[ $(values license) == "$licenses" ]] || fail "license = $(values license)"
[[ $(values depend) == git ]] || fail "depend = $(values depend), expected git alone"

# The same read by pacman's own reader.
fields=$(pacman -Qip "$package" 2>&1) || fail "pacman -Qip: $fields"
for expected in "Name *: stalewood" "Version *: $version" "Architecture *: $machine" \
  "Licenses *: $pacman_licenses" "Depends On *: git"; do
  grep -Eqx "$expected *" <<<"$fields" || fail "pacman -Qip gives no \"$expected\":"$'\n'"$fields"
done
diff -u --label "arch in $(basename "$tree_file")" --label "pacman -Qlp" <(tree_paths arch | sed 's|^|/usr/|') \
  <(pacman -Qlp "$package" | sed -n 's|^stalewood \(.*[^/]\)$|\1|p' | LC_ALL=C sort) ||
  fail "pacman -Qlp lists other files than the arch tree"

# Listing lines: mode links owner group size month day time path.
listing=$(bsdtar -tvf "$package") || fail "bsdtar cannot list $name"
awk '$3 != "root" || $4 != "root" { print "FAIL: not owned by root: " $0; bad = 1 }
     $9 !~ /^(usr\/|\.BUILDINFO$|\.MTREE$|\.PKGINFO$)/ { print "FAIL: neither under usr/ nor metadata: " $0; bad = 1 }
     $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "FAIL: directory mode: " $0; bad = 1 }
     $9 == "usr/bin/stalewood" && $1 != "-rwxr-xr-x" { print "FAIL: program mode: " $0; bad = 1 }
     $1 ~ /^-/ && $9 != "usr/bin/stalewood" && $1 != "-rw-r--r--" { print "FAIL: file mode: " $0; bad = 1 }
     END { exit bad }' <<<"$listing" || failures=$((failures + 1))
for metadata in .BUILDINFO .MTREE .PKGINFO; do
  grep -q " $metadata\$" <<<"$listing" || fail "no $metadata in $name"
done

unpacked=$scratch/unpacked
mkdir "$unpacked" && bsdtar -xf "$package" -C "$unpacked" --exclude '.[A-Z]*' || fail "bsdtar cannot unpack $name"
check_tree "$unpacked/usr" arch "$source"

# The tool: the static PIE of the portable archive, byte for byte.
tool=$unpacked/usr/bin/stalewood
if [[ $archive == dynamic ]]; then
  readelf -lW "$tool" | grep -q 'Requesting program interpreter' || fail "the tool is not linked dynamically"
elif [[ $archive != - ]]; then
  portable=$scratch/portable
  mkdir "$portable" && tar -xzf "$archive" -C "$portable" --wildcards '*/bin/stalewood' ||
    fail "no bin/stalewood in $archive"
  cmp -s "$tool" "$portable"/*/bin/stalewood || fail "the tool is not the portable archive's static one"
fi
[[ $archive == dynamic ]] || ! readelf -lW "$tool" | grep -q 'Requesting program interpreter' ||
  fail "the tool has a program interpreter"
screen=$("${emulator[@]}" "$tool" -V 2>&1) && [[ $screen == *"stalewood v${version%-*} "* ]] ||
  fail "usr/bin/stalewood -V: $screen"
bash "$(dirname "$0")/../lib/report_check.sh" "${emulator[@]}" "$tool" || fail "the packaged tool's report"

# pacman installs it into a root of its own and checks every file against
# the .MTREE; then removes it.
root=$scratch/root
as_root=()
((EUID == 0)) || as_root=(unshare --map-root-user)
pacman_in_root=("${as_root[@]}" pacman --root "$root" --dbpath "$root/var/lib/pacman" --noconfirm
  --arch "$machine" --config /dev/null --logfile "$scratch/pacman.log" --cachedir "$scratch/cache")
mkdir -p "$root/var/lib/pacman"
if ! "${pacman_in_root[@]}" -U -dd --noscriptlet "$package" >"$scratch/log" 2>&1; then
  cat "$scratch/log"
  fail "pacman -U $name"
else
  check_tree "$root/usr" arch "$source"
  checked=$("${pacman_in_root[@]}" -Qkk stalewood 2>&1) || fail "pacman -Qkk after installing:"$'\n'"$checked"
  "${pacman_in_root[@]}" -R stalewood >"$scratch/log" 2>&1 || fail "pacman -R: $(<"$scratch/log")"
  left=$(cd "$root" && find . ! -type d ! -path './var/lib/pacman/*')
  [[ -z $left ]] || fail "left after pacman -R:"$'\n'"$left"
fi

finish "$name holds the tree Arch expects, pacman installs it, and its tool works"
