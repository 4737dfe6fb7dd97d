#!/usr/bin/env bash
# The portable archive that cpack made (packaging.release) holds one
# directory, stalewood-<version>-<system>-<machine>, with the portable tree
# under it (tree.sh); its tool is the static one, hardened and stripped
# (static_tool.sh), and reports
# on a real repository with nothing but PATH (for git) in its environment,
# also as "git stalewood" through the archive's bin/git-stalewood.
#
# An archive for another machine (the aarch64 one, cross-built) names the
# emulator that runs its tool here.
#
# usage: archive.sh <archive> <version> <source dir> [<emulator>...]
set -u
export LC_ALL=C
archive=$1
version=$2
source=$3
run=("${@:4}")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# shellcheck source=tree.sh
. "$(dirname "$0")/tree.sh"
# shellcheck source=static_tool.sh
. "$(dirname "$0")/static_tool.sh"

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
check_tree "$scratch/$top" portable "$source"
tar -tvzf "$archive" | awk '$1 ~ /^-/ && $6 !~ /\/bin\/stalewood$/ && $1 != "-rw-r--r--" { print "FAIL: file mode: " $0; bad = 1 }
  $6 ~ /\/bin\/stalewood$/ && $1 != "-rwxr-xr-x" { print "FAIL: program mode: " $0; bad = 1 }
  END { exit bad }' || failures=$((failures + 1))

tool=$scratch/$top/bin/stalewood
check_static_tool "$tool"

screen=$(env -i "${run[@]}" "$tool" -V 2>&1) && [[ $screen == *"stalewood v$version "* ]] ||
  fail "the archive's bin/stalewood -V: $screen"
env -i PATH="$(dirname "$(command -v git)")" bash "$(dirname "$0")/report_check.sh" "${run[@]}" "$tool" ||
  fail "the archive's tool's report"
# git starts git-stalewood itself, which an emulated tool cannot be without
# the kernel's binfmt registration.
if ((${#run[@]} == 0)); then
  env -i PATH="$(dirname "$tool"):$(dirname "$(command -v git)")" bash "$(dirname "$0")/report_check.sh" git stalewood ||
    fail "git stalewood, with the archive's bin/ on PATH"
fi

((failures == 0)) && echo "$(basename "$archive") holds a static tool that works"
((failures == 0))
