#!/usr/bin/env bash
# The portable archive that cpack made (packaging.release) holds one
# directory, stalewood-<version>-<system>-<machine>, with the tree of a
# cmake --install under it (installed-files.txt); its tool is fully static
# (no program interpreter, no shared library needed), stripped, and reports
# on a real repository with nothing but PATH (for git) in its environment,
# also as "git stalewood" through the archive's bin/git-stalewood.
#
# usage: archive.sh <archive> <version> <file list> <source dir>
set -u
export LC_ALL=C
archive=$1
version=$2
expected_files=$3
source=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [[ ! -f $archive ]]; then
  echo "FAIL: no $archive; there are:" "$(dirname "$archive")"/*
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
top=$(basename "$archive" .tar.gz)

tar -xzf "$archive" -C "$scratch" || fail "tar cannot unpack $(basename "$archive")"
[[ $(cd "$scratch" && find . -mindepth 1 -maxdepth 1) == "./$top" ]] ||
  fail "the archive does not hold the one directory $top"
diff -u "$expected_files" <(cd "$scratch/$top" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) ||
  fail "the archive's files differ from $expected_files"
tar -tvzf "$archive" | awk '$1 ~ /^-/ && $6 !~ /\/bin\/stalewood$/ && $1 != "-rw-r--r--" { print "FAIL: file mode: " $0; bad = 1 }
  $6 ~ /\/bin\/stalewood$/ && $1 != "-rwxr-xr-x" { print "FAIL: program mode: " $0; bad = 1 }
  END { exit bad }' || failures=$((failures + 1))

for pair in man/stalewood.1:share/man/man1/stalewood.1 \
  completions/stalewood.bash:share/bash-completion/completions/stalewood \
  completions/_stalewood:share/zsh/site-functions/_stalewood \
  completions/_git-stalewood:share/zsh/site-functions/_git-stalewood \
  completions/stalewood.fish:share/fish/vendor_completions.d/stalewood.fish \
  completions/git-stalewood.fish:share/fish/vendor_completions.d/git-stalewood.fish \
  completions/git-stalewood.conf.fish:share/fish/vendor_conf.d/git-stalewood.fish \
  README.md:share/doc/stalewood/README.md LICENSE:share/doc/stalewood/LICENSE; do
  cmp -s "$source/${pair%%:*}" "$scratch/$top/${pair#*:}" || fail "${pair#*:} is not a copy of ${pair%%:*}"
done
for pair in bin/git-stalewood:stalewood share/man/man1/git-stalewood.1:stalewood.1 \
  share/bash-completion/completions/git-stalewood:stalewood; do
  [[ -L $scratch/$top/${pair%%:*} && $(readlink "$scratch/$top/${pair%%:*}") == "${pair#*:}" ]] ||
    fail "${pair%%:*} is not a link to ${pair#*:}"
done

# Static: no program interpreter, no dynamic section naming a library.
tool=$scratch/$top/bin/stalewood
if readelf -lW "$tool" | grep -q 'Requesting program interpreter'; then
  fail "the tool has a program interpreter: $(readelf -lW "$tool" | grep 'Requesting program interpreter')"
fi
needed=$(readelf -d "$tool" | grep '(NEEDED)')
[[ -z $needed ]] || fail "the tool needs shared libraries:"$'\n'"$needed"
readelf -SW "$tool" | grep -q ' \.symtab ' && fail "the tool is not stripped"
readelf -SW "$tool" | grep -q ' \.comment ' && fail "the tool has a .comment section"

screen=$(env -i "$tool" -V 2>&1) && [[ $screen == *"stalewood v$version "* ]] ||
  fail "the archive's bin/stalewood -V: $screen"
env -i PATH="$(dirname "$(command -v git)")" bash "$(dirname "$0")/report_check.sh" "$tool" ||
  fail "the archive's tool's report"
env -i PATH="$(dirname "$tool"):$(dirname "$(command -v git)")" bash "$(dirname "$0")/report_check.sh" git stalewood ||
  fail "git stalewood, with the archive's bin/ on PATH"

((failures == 0)) && echo "$(basename "$archive") holds a static tool that works"
((failures == 0))
