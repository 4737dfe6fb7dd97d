#!/usr/bin/env bash
# The Git command that cmake --install puts under a prefix works where it
# lands (git_command.sh): with <prefix>/bin on PATH, and installed with the
# prefix /usr/local (lib/in_root.sh lays the staged tree over the system).
#
# usage: installed_git_command.sh <cmake> <build dir> <version>
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
export LC_ALL=C.UTF-8
cmake=$1
build=$2
version=$3
here=$(realpath "$(dirname "$0")")

prefix=$scratch/prefix
step "$cmake" --install "$build" --prefix "$prefix"
PATH=$prefix/bin:$PATH bash "$here/git_command.sh" "$version" || fail "git with $prefix/bin on PATH"

step env DESTDIR="$scratch/stage" "$cmake" --install "$build" --prefix /usr/local
bash "$here/../lib/in_root.sh" "$scratch/stage" /usr/local bash "$here/git_command.sh" "$version"
status=$?
((status == 77)) && exit 77
((status == 0)) || fail "git after cmake --install --prefix /usr/local"

finish "the installed git files work"
