#!/usr/bin/env bash
# The .deb that cpack made (packaging.release) has the expected control
# fields and exactly the Debian tree (tree.sh) under /usr, owned by root
# with the usual modes and its Installed-Size true; what Debian policy asks of those files holds (compressed man
# page and changelog, a changelog entry for this version, a copyright file,
# the licence only in it); the tool inside is the static one, hardened and
# stripped (static_tool.sh), which needs no C library, so that the package
# depends on git alone; and it reports on a real repository.
#
# A package of another architecture (the arm64 one, cross-built) names it
# and the emulator that runs its tool here.
#
# usage: deb_package.sh <deb> <debian version> <source dir> [<architecture> <emulator>...]
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
# shellcheck source=../lib/tree.sh
. "$(dirname "$0")/../lib/tree.sh"
# shellcheck source=static_tool.sh
. "$(dirname "$0")/static_tool.sh"
deb=$1
version=$2
source=$3
arch=${4:-$(dpkg --print-architecture)}
run=("${@:5}")
require_file "$deb"

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == stalewood ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), expected $version"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ $(field Maintainer) == "Quorvex Labs <packages@quorvexlabs.dev>" ]] || fail "Maintainer: $(field Maintainer)"
[[ $(field Depends) == git ]] || fail "Depends: $(field Depends), expected git alone"
# Built-Using: the source packages, at this machine's versions, of the C
# library and the C++ runtime linked into the tool (the cross packages'
# for another architecture).
suffix=
[[ $arch == "$(dpkg --print-architecture)" ]] || suffix=-$arch-cross
gcc_major=$(g++ -dumpversion | cut -d. -f1)
built_using=$(dpkg-query -W -f='${source:Package} (= ${source:Version})\n' "libc6-dev$suffix" \
  "libstdc++-$gcc_major-dev$suffix" | paste -sd ',' | sed 's/,/, /g')
[[ $(field Built-Using) == "$built_using" ]] || fail "Built-Using: $(field Built-Using), expected $built_using"

# Listing lines: mode owner size date time path.
contents=$(dpkg-deb --contents "$deb") || fail "dpkg-deb --contents failed"
check_modes "$(awk '{ print $1, $2, $6 }' <<<"$contents")" deb ./usr/ root/root

root=$scratch/root
dpkg-deb --extract "$deb" "$root" || fail "dpkg-deb --extract failed"
doc=$root/usr/share/doc/stalewood

check_tree "$root/usr" deb "$source"

# Installed-Size, in KiB, is what the package installs: at least its files'
# bytes, at most that with a KiB more for each file, directory and link.
bytes=$(find "$root" -type f -printf '%s\n' | awk '{ n += $1 } END { print n + 0 }')
entries=$(find "$root" -mindepth 1 | wc -l)
size=$(field Installed-Size)
((size * 1024 >= bytes && size <= bytes / 1024 + entries)) ||
  fail "Installed-Size: $size KiB, where the package installs $((bytes / 1024)) KiB in $entries entries"

# The changelog's latest entry is this version's, by the maintainer.
gzip -dc "$doc/changelog.Debian.gz" >"$scratch/changelog"
[[ $(dpkg-parsechangelog -l "$scratch/changelog" -S Version 2>&1) == "$version" ]] ||
  fail "changelog.Debian.gz starts with version $(dpkg-parsechangelog -l "$scratch/changelog" -S Version 2>&1), not $version"
[[ $(dpkg-parsechangelog -l "$scratch/changelog" -S Maintainer 2>&1) == "$(field Maintainer)" ]] ||
  fail "changelog.Debian.gz is not signed by the maintainer"

# A machine-readable copyright file holding the licence text.
[[ $(head -n 1 "$doc/copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
  fail "copyright is not in the machine-readable format"
license_text=$(sed -n '/^Permission/,$p' "$source/LICENSE" | sed 's/^$/./; s/^/ /')
[[ $(<"$doc/copyright") == *"$license_text"* ]] || fail "copyright does not hold the text of LICENSE"

# A stanza for each part linked into the tool, as Built-Using names them.
for part in glibc libstdcxx libgcc; do
  grep -q "^Files: embedded/[^/]*/$part/\*$" "$doc/copyright" || fail "copyright has no stanza for $part"
done

tool=$root/usr/bin/stalewood
check_static_tool "$tool"

screen=$("${run[@]}" "$tool" -V 2>&1) && [[ $screen == *"stalewood v${version%-*} "* ]] ||
  fail "packaged usr/bin/stalewood -V: $screen"
bash "$(dirname "$0")/../lib/report_check.sh" "${run[@]}" "$tool" || fail "the packaged tool's report"

finish "$(basename "$deb") holds the tree Debian expects"
