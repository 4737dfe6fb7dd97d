#!/usr/bin/env bash
# cpack -G DEB makes stalewood_<version>_<arch>.deb with the expected control
# fields and exactly the installed tree under /usr, owned by root with the
# usual modes, and the tool inside it runs.
#
# usage: deb_package.sh <cpack> <build dir> <version> <file list>
set -u
export LC_ALL=C
cpack=$1
build=$2
version=$3
expected_files=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if ! (cd "$build" && "$cpack" -G DEB -B "$scratch/out") >"$scratch/log" 2>&1; then
  cat "$scratch/log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
arch=$(dpkg --print-architecture)
deb=$scratch/out/stalewood_${version}_${arch}.deb
if [[ ! -f $deb ]]; then
  echo "FAIL: no $(basename "$deb"); cpack made:" "$scratch"/out/*.deb
  exit 1
fi

field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == stalewood ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), expected $version"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ $(field Maintainer) == "Quorvex Labs"* ]] || fail "Maintainer: $(field Maintainer)"
[[ ", $(field Depends)," == *", git"[\ ,]* ]] || fail "Depends does not name git: $(field Depends)"

# Listing lines: mode owner size date time path.
contents=$(dpkg-deb --contents "$deb") || fail "dpkg-deb --contents failed"
diff -u <(sed 's|^|./usr/|' "$expected_files") \
  <(awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sort) || fail "package files differ from $expected_files"
awk '$2 != "root/root" { print "FAIL: not owned by root: " $0; bad = 1 }
     $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "FAIL: directory mode: " $0; bad = 1 }
     $6 == "./usr/bin/stalewood" && $1 != "-rwxr-xr-x" { print "FAIL: program mode: " $0; bad = 1 }
     $1 ~ /^-/ && $6 != "./usr/bin/stalewood" && $1 != "-rw-r--r--" { print "FAIL: file mode: " $0; bad = 1 }
     END { exit bad }' <<<"$contents" || failures=$((failures + 1))

dpkg-deb --extract "$deb" "$scratch/root" || fail "dpkg-deb --extract failed"
screen=$("$scratch/root/usr/bin/stalewood" -V 2>&1) && [[ $screen == *"stalewood v$version "* ]] ||
  fail "packaged usr/bin/stalewood -V: $screen"

((failures == 0)) && echo "$(basename "$deb") holds the installed tree"
((failures == 0))
