#!/usr/bin/env bash
# cmake --install lays out exactly the tool's tree (tree.sh) under any
# prefix, honours DESTDIR, and what it installs works where it lands: the tool runs and man
# finds the page by name. completions/installed_completion.sh checks that
# the shells find the completions, git_command/installed_git_command.sh that
# Git finds git-stalewood.
#
# usage: install_tree.sh <cmake> <build dir> <source dir>
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
# shellcheck source=../lib/tree.sh
. "$(dirname "$0")/../lib/tree.sh"
export LC_ALL=C.UTF-8 MANWIDTH=80 MAN_DISABLE_SECCOMP=1
cmake=$1
build=$2
source=$3

# Staged install: nothing may land outside DESTDIR.
step env DESTDIR="$scratch/stage" "$cmake" --install "$build" --prefix /opt/stalewood
[[ $(cd "$scratch/stage" && find . -mindepth 1 -maxdepth 1) == ./opt ]] ||
  fail "DESTDIR install wrote outside DESTDIR/opt/stalewood"
check_tree "$scratch/stage/opt/stalewood" tool "$source"

# Plain install under a prefix, then use what was installed.
prefix=$scratch/prefix
step "$cmake" --install "$build" --prefix "$prefix"
check_tree "$prefix" tool "$source"

if ! version=$("$prefix/bin/stalewood" -V 2>&1) || [[ $version != *"stalewood v"* ]]; then
  fail "installed bin/stalewood -V: $version"
fi

# A report from the installed tool on a real repository.
bash "$(dirname "$0")/../lib/report_check.sh" "$prefix/bin/stalewood" || fail "installed tool's report"

# man finds the page by name under the prefix's man directory.
page=$(MANPATH=$prefix/share/man man stalewood 2>&1) && [[ $page == *NAME*stalewood* ]] ||
  fail "man does not find stalewood under $prefix/share/man: $page"

finish "installed tree is complete and usable"
