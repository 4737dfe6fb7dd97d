#!/usr/bin/env bash
# The .deb that cpack made (packaging.release) has the expected control
# fields and exactly the Debian tree (tree.sh) under /usr, owned by root
# with the usual modes; what Debian policy asks of those files holds (compressed man
# page and changelog, a changelog entry for this version, a copyright file,
# the licence only in it); the tool inside is linked dynamically against the
# C library alone, hardened and stripped, and reports on a real repository.
#
# A package of another architecture (the arm64 one, cross-built) names it
# and the emulator that runs its tool here.
#
# usage: deb_package.sh <deb> <debian version> <source dir> [<architecture> <emulator>...]
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# shellcheck source=tree.sh
. "$(dirname "$0")/tree.sh"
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
depends=", $(field Depends),"
[[ $depends == *", git"[\ ,]* ]] || fail "Depends does not name git: $(field Depends)"
[[ $depends == *", libc6 (>= "* ]] || fail "Depends does not name the C library: $(field Depends)"

# Listing lines: mode owner size date time path.
contents=$(dpkg-deb --contents "$deb") || fail "dpkg-deb --contents failed"
check_modes "$(awk '{ print $1, $2, $6 }' <<<"$contents")" deb ./usr/ root/root

root=$scratch/root
dpkg-deb --extract "$deb" "$root" || fail "dpkg-deb --extract failed"
doc=$root/usr/share/doc/stalewood

check_tree "$root/usr" deb "$source"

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

# The tool: dynamic against the C library only (the C++ runtime is linked
# in), a position-independent executable with full RELRO, fortified
# (__open_2 is the fortified open), stripped, with no .comment section.
tool=$root/usr/bin/stalewood
needed=$(readelf -d "$tool" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | paste -sd ' ')
[[ $needed =~ ^(ld-linux-[a-z0-9_-]+\.so\.[0-9]+\ )?libc\.so\.6$ ]] || fail "the tool needs: $needed"
readelf -lW "$tool" | grep -q 'Requesting program interpreter' || fail "the tool has no program interpreter"
readelf -h "$tool" | grep -q 'DYN (' || fail "the tool is not position-independent"
readelf -d "$tool" | grep -q 'BIND_NOW' || fail "the tool is not linked with -z now"
readelf -lW "$tool" | grep -q 'GNU_RELRO' || fail "the tool is not linked with -z relro"
readelf --dyn-syms -W "$tool" | grep -Eq ' (__open_2|__[a-z_]+_chk)(@|$)' || fail "the tool calls no fortified function"
check_stripped "$tool"
# On arm64, return addresses signed (-mbranch-protection): the C and C++
# libraries linked in have no paciasp, so each one is the tool's own.
if [[ $arch == arm64 ]] && ! aarch64-linux-gnu-objdump -d "$tool" | grep -q 'paciasp'; then
  fail "the tool does not sign its return addresses (no paciasp)"
fi

screen=$("${run[@]}" "$tool" -V 2>&1) && [[ $screen == *"stalewood v${version%-*} "* ]] ||
  fail "packaged usr/bin/stalewood -V: $screen"
bash "$(dirname "$0")/report_check.sh" "${run[@]}" "$tool" || fail "the packaged tool's report"

finish "$(basename "$deb") holds the tree Debian expects"
