#!/usr/bin/env bash
# The version is CMakeLists.txt's; every other file that names it must
# follow, and the package changelogs must agree with CHANGELOG.md:
#
#   - CHANGELOG.md's newest section is the version's, with a date;
#   - the newest entries of packaging/debian/changelog and
#     packaging/rpm/changelog are that version with the package revision,
#     dated the same day, and every version of CHANGELOG.md has one there;
#   - the man page's title line, and every package or archive file name in
#     README.md, CONTRIBUTING.md and doc/, name that version.
#
# usage: version.sh <source dir> <version> <Debian revision> <RPM release>
source "$(dirname "$0")/../lib/lib.sh"
source_dir=$1
version=$2
deb_revision=$3
rpm_release=$4

sections=$(sed -n 's/^## \[\([^]]*\)\] - \([0-9-]*\)$/\1 \2/p' "$source_dir/CHANGELOG.md")
[[ ${sections%%$'\n'*} == "$version "* ]] ||
  fail "CHANGELOG.md's newest section is not \"## [$version] - <date>\": ${sections%%$'\n'*}"
debian=$source_dir/packaging/debian/changelog
rpm=$source_dir/packaging/rpm/changelog
[[ $(head -1 "$debian") == "stalewood ($version-$deb_revision) "* ]] ||
  fail "packaging/debian/changelog does not start with $version-$deb_revision: $(head -1 "$debian")"
[[ $(head -1 "$rpm") == *" - $version-$rpm_release" ]] ||
  fail "packaging/rpm/changelog does not start with $version-$rpm_release: $(head -1 "$rpm")"
while read -r release day; do
  [[ -n $release ]] || continue
  line=$(grep -m1 "^stalewood ($release-" -A50 "$debian" | grep -m1 '^ -- ')
  [[ -n $line && $(date -u -d "${line##*>  }" +%F) == "$day" ]] ||
    fail "packaging/debian/changelog has no entry for $release dated $day: $line"
  line=$(grep -m1 " - $release-[0-9]*\$" "$rpm")
  [[ -n $line && $(date -u -d "$(cut -d" " -f1-4 <<<"${line#\* }")" +%F) == "$day" ]] ||
    fail "packaging/rpm/changelog has no entry for $release dated $day: $line"
done <<<"$sections"

grep -q "^\.TH STALEWOOD 1 [0-9]* \"stalewood $version\"" "$source_dir/man/stalewood.1" ||
  fail "the man page's .TH does not name stalewood $version: $(grep '^\.TH' "$source_dir/man/stalewood.1")"
for doc in "$source_dir"/README.md "$source_dir"/CONTRIBUTING.md "$source_dir"/doc/*.md; do
  others=$(grep -o 'stalewood[-_][0-9][0-9.]*[0-9]' "$doc" | sort -u | grep -vx "stalewood[-_]$version")
  [[ -z $others ]] || fail "${doc#"$source_dir"/} names another version than $version: $others"
done
finish "the version $version everywhere, the changelogs agree"
