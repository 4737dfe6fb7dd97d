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
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
# shellcheck source=../lib/tree.sh
. "$(dirname "$0")/../lib/tree.sh"
# shellcheck source=static_tool.sh
. "$(dirname "$0")/static_tool.sh"
archive=$1
version=$2
source=$3
run=("${@:4}")
require_file "$archive"
top=$(basename "$archive" .tar.gz)

tar -xzf "$archive" -C "$scratch" || fail "tar cannot unpack $(basename "$archive")"
[[ $(cd "$scratch" && find . -mindepth 1 -maxdepth 1) == "./$top" ]] ||
  fail "the archive does not hold the one directory $top"
check_tree "$scratch/$top" portable "$source"
# Listing lines: mode owner size date time path.
contents=$(tar -tvzf "$archive") || fail "tar cannot list $(basename "$archive")"
check_modes "$(awk '{ print $1, $2, $6 }' <<<"$contents")" portable "$top/" root/root

tool=$scratch/$top/bin/stalewood
check_static_tool "$tool"

screen=$(env -i "${run[@]}" "$tool" -V 2>&1) && [[ $screen == *"stalewood v$version "* ]] ||
  fail "the archive's bin/stalewood -V: $screen"
env -i PATH="$(dirname "$(command -v git)")" bash "$(dirname "$0")/../lib/report_check.sh" "${run[@]}" "$tool" ||
  fail "the archive's tool's report"
# git starts git-stalewood itself, which an emulated tool cannot be without
# the kernel's binfmt registration.
if ((${#run[@]} == 0)); then
  env -i PATH="$(dirname "$tool"):$(dirname "$(command -v git)")" bash "$(dirname "$0")/../lib/report_check.sh" git stalewood ||
    fail "git stalewood, with the archive's bin/ on PATH"
fi

finish "$(basename "$archive") holds a static tool that works"
