#!/usr/bin/env bash
# The version is CMakeLists.txt's, and packaging/bump-version writes it in
# every other place that names it:
#
#   - bump-version --check accepts the source tree: every place it writes
#     names the version, CHANGELOG.md starts with "## [Unreleased]", and
#     the package changelogs agree with CHANGELOG.md;
#   - in copies of the tree, with a fixed day: bump-version to the version
#     there changes no version text (the version screen's line, the man
#     page's, the RPM build recipe's, the docs'), only CHANGELOG.md's section and the
#     package changelogs' dates (nothing when the version's section is
#     there), and a second run changes nothing; bump-version to the next
#     version makes --check accept the copy at that version, names the old
#     version nowhere but in the changelogs' earlier entries, turns the
#     notes under "## [Unreleased]" into the new version's section under an
#     empty one, and starts the package revisions again at 1; it refuses an
#     older version, one that is not X.Y.Z and an "## [Unreleased]" without
#     notes, changing nothing.
#
# usage: version.sh <source dir> <version> <Debian revision> <RPM release>
# shellcheck source=../lib/lib.sh
source "$(dirname "$0")/../lib/lib.sh"
source_dir=$1
version=$2
deb_revision=$3
rpm_release=$4
# The RPM build recipe, by the name rpmbuild -ta looks for.
recipe=packaging/rpm/stalewood.spec

bash "$source_dir/packaging/bump-version" --check >"$scratch/check" 2>&1 ||
  fail "bump-version --check: $(cat "$scratch/check")"
if ! grep -q "^set(STALEWOOD_DEBIAN_REVISION $deb_revision)" "$source_dir/CMakeLists.txt" ||
   ! grep -q "^set(STALEWOOD_RPM_RELEASE $rpm_release)" "$source_dir/CMakeLists.txt"; then
  fail "the build's package revisions ($deb_revision, $rpm_release) are not CMakeLists.txt's"
fi

# copy DIR: the source tree as it is, without its build trees.
copy() {
  mkdir "$1"
  if git -C "$source_dir" rev-parse --show-toplevel >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$1"
  else
    tar -C "$source_dir" --exclude=./build --exclude=./tools/npm/node_modules -cf - . | tar -xf - -C "$1"
  fi
}
# bump DIR ARGUMENT...: bump-version in DIR, on 4 January 2027.
bump() {
  local dir=$1
  shift
  (cd "$dir" && SOURCE_DATE_EPOCH=1799064000 bash packaging/bump-version "$@")
}
day=2027-01-04
# changed A B: the files that differ between the trees A and B.
changed() { diff -rq "$1" "$2" | sed -E "s|^Files $1/([^ ]*) and .*|\\1|" | sort | tr '\n' ' '; }
# version_lines DIR: the lines that name the version, but the changelogs'.
version_lines() {
  grep -h -e '^project(stalewood VERSION' "$1/CMakeLists.txt"
  grep -h -e '^\.TH' "$1/man/stalewood.1"
  grep -h -e '^Version:' "$1/$recipe"
  cat "$1"/README.md "$1"/CONTRIBUTING.md "$1"/doc/*.md
}

# The version there.
copy "$scratch/before"
copy "$scratch/same"
bump "$scratch/same" "$version" >/dev/null 2>&1 || fail "bump-version $version in a copy of the tree"
if grep -q "^## \[$version\] " "$scratch/before/CHANGELOG.md"; then
  [[ -z $(changed "$scratch/before" "$scratch/same") ]] ||
    fail "bump-version $version, whose section CHANGELOG.md has, changed $(changed "$scratch/before" "$scratch/same")"
else
  [[ $(changed "$scratch/before" "$scratch/same") == "CHANGELOG.md packaging/debian/changelog packaging/rpm/changelog $recipe " ]] ||
    fail "bump-version $version, the version there, changed $(changed "$scratch/before" "$scratch/same")"
  [[ $(version_lines "$scratch/before") == "$(version_lines "$scratch/same")" ]] ||
    fail "bump-version $version, the version there, changed a version text"
  grep -qx "## \[$version\] - $day" "$scratch/same/CHANGELOG.md" ||
    fail "bump-version $version wrote no section \"## [$version] - $day\""
fi
(cd "$scratch/same" && bash packaging/bump-version --check) >"$scratch/check" 2>&1 ||
  fail "bump-version --check after bump-version $version: $(cat "$scratch/check")"
cp -r "$scratch/same" "$scratch/again"
bump "$scratch/again" "$version" >/dev/null 2>&1 || fail "bump-version $version a second time"
[[ -z $(changed "$scratch/same" "$scratch/again") ]] ||
  fail "bump-version $version a second time changed $(changed "$scratch/same" "$scratch/again")"

# --check, each place made to name another version (or day): FILE|SED SCRIPT|WHAT IT SAYS.
v=${version//./\\.}
while IFS='|' read -r file script message; do
  rm -rf "$scratch/fault" && cp -r "$scratch/same" "$scratch/fault"
  sed -i -E "$script" "$scratch/fault/$file"
  if cmp -s "$scratch/same/$file" "$scratch/fault/$file"; then
    fail "the fault $script changes nothing in $file"
  elif (cd "$scratch/fault" && bash packaging/bump-version --check) >"$scratch/check" 2>&1; then
    fail "bump-version --check accepts $file with the fault $script"
  elif ! grep -qF "$message" "$scratch/check"; then
    fail "bump-version --check with $file's fault $script: \"$message\" not in: $(cat "$scratch/check")"
  fi
done <<EOF
CMakeLists.txt|s/^project\(stalewood VERSION $v /project(stalewood VERSION 9.9.9 /|does not start with
$recipe|s/^(Version: +)$v\$/\\19.9.9/|its Version is not $version
$recipe|\$s/\$/./|its %changelog is not packaging/rpm/changelog
packaging/debian/changelog|1s/\($v-/(9.9.9-/|packaging/debian/changelog does not start with $version
packaging/rpm/changelog|1s/ - $v-/ - 9.9.9-/|packaging/rpm/changelog does not start with $version
man/stalewood.1|s/"stalewood $v"/"stalewood 9.9.9"/|its title line does not name stalewood $version
README.md|\$s/\$/ stalewood_9.9.9-1_amd64.deb/|README.md names another version than $version: 9.9.9
doc/install.md|s/releases\/download\/v$v\//releases\/download\/v9.9.9\//|doc/install.md names another version than $version: 9.9.9
CHANGELOG.md|s/^## \[Unreleased\]\$/## [Later]/|first section is not "## [Unreleased]"
CHANGELOG.md|s/^## \[$v\] - /## [9.9.9] - /|newest version section is not "## [$version] - <date>"
CHANGELOG.md|s/^(## \[$v\] - ).*/\\11999-01-01/|packaging/debian/changelog has no entry for $version dated 1999-01-01
EOF

# The next version, from package revisions of 3 and a note under Unreleased.
IFS=. read -r major minor patch <<<"$version"
next=$major.$minor.$((patch + 1))
tree=$scratch/same
sed -i -E "s/^(set\(STALEWOOD_(DEBIAN_REVISION|RPM_RELEASE|ARCH_PKGREL) )[0-9]+\)$/\13)/" "$tree/CMakeLists.txt"
sed -i "1s/($version-[0-9]*)/($version-3)/" "$tree/packaging/debian/changelog"
sed -i "1s/ - $version-[0-9]*\$/ - $version-3/" "$tree/packaging/rpm/changelog"
sed -i '/^%changelog$/q' "$tree/$recipe" && cat "$tree/packaging/rpm/changelog" >>"$tree/$recipe"
sed -i 's/^## \[Unreleased\]$/## [Unreleased]\n\n### Fixed\n\n- The note of the next version./' "$tree/CHANGELOG.md"
rm -rf "$scratch/before" && cp -r "$tree" "$scratch/before"
bump "$tree" "$next" >"$scratch/log" 2>&1 || fail "bump-version $next: $(cat "$scratch/log")"
(cd "$tree" && bash packaging/bump-version --check) >"$scratch/check" 2>&1 ||
  fail "bump-version --check at $next: $(cat "$scratch/check")"
grep -q "^project(stalewood VERSION $next " "$tree/CMakeLists.txt" ||
  fail "CMakeLists.txt, whose version the version screen shows, is not at $next: $(grep '^project' "$tree/CMakeLists.txt")"
[[ $(grep -c -E '^set\(STALEWOOD_(DEBIAN_REVISION|RPM_RELEASE|ARCH_PKGREL) 1\)$' "$tree/CMakeLists.txt") == 3 ]] ||
  fail "the package revisions did not start again at 1: $(grep -E '^set\(STALEWOOD_(DEBIAN|RPM|ARCH)' "$tree/CMakeLists.txt")"
[[ $(head -1 "$tree/packaging/debian/changelog") == "stalewood ($next-1) unstable; urgency=medium" &&
   $(grep -m1 '^ -- ' "$tree/packaging/debian/changelog") == *">  Mon, 04 Jan 2027 12:00:00 +0000" ]] ||
  fail "packaging/debian/changelog's new entry: $(head -6 "$tree/packaging/debian/changelog")"
[[ $(head -1 "$tree/packaging/rpm/changelog") == "* Mon Jan 04 2027 "*" - $next-1" ]] ||
  fail "packaging/rpm/changelog's new entry: $(head -1 "$tree/packaging/rpm/changelog")"
# Where the old version is still named: the changelogs' earlier entries only.
old=${version//./\\.}
left=$(cd "$tree" && grep -rnE "(^|[^0-9.])$old([^0-9]|\$)" . |
  grep -v -E '^\./(CHANGELOG\.md|packaging/debian/changelog|packaging/rpm/changelog):' |
  grep -v -E "^\./${recipe//./\\.}:[0-9]+:\* .* - $old-[0-9]+\$")
[[ -z $left ]] || fail "after bump-version $next, $version is still named: $left"
sections=$(awk '/^## / { if (n++ < 3) print; next } n == 1 && NF { print "  " $0 } n == 2 && NF { print "  " $0 }' "$tree/CHANGELOG.md")
expected="## [Unreleased]
## [$next] - $day
  ### Fixed
  - The note of the next version.
## [$version] - $day"
[[ $sections == "$expected" ]] || fail "CHANGELOG.md after bump-version $next: $sections"

# Refusals, each changing nothing.
rm -rf "$scratch/before" && cp -r "$tree" "$scratch/before"
for case in "$version|is older than the version $next" "1.2|must be X.Y.Z" \
            "$major.$minor.$((patch + 2))|has no notes"; do
  IFS='|' read -r argument message <<<"$case"
  if output=$(bump "$tree" "$argument" 2>&1); then
    fail "bump-version $argument at $next worked: $output"
  elif [[ $output != *"$message"* ]]; then
    fail "bump-version $argument: the message does not say \"$message\": $output"
  fi
  [[ -z $(changed "$scratch/before" "$tree") ]] || fail "bump-version $argument changed $(changed "$scratch/before" "$tree")"
done
finish "the version $version everywhere, the changelogs agree; bump-version to $version and to $next, and its refusals"
