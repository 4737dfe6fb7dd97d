#!/usr/bin/env bash
# "git stalewood" works as a Git command where the tool is installed: Git
# finds git-stalewood on PATH, runs it with the arguments that follow (a
# report on a real repository; the usage text names git-stalewood as Git
# started it, by the path where Git found it), lists it
# among its commands, and "git help stalewood" and "git stalewood --help"
# show the man page, which man finds as git-stalewood(1).
#
# Run with the package laid over the system (lib/in_root.sh, as
# packaging/deb_in_root.sh does), or after cmake --install
# (installed_git_command.sh).
#
# usage: git_command.sh <version>
# shellcheck source=../lib/lib.sh
. "$(dirname "$0")/../lib/lib.sh"
# A width other than man's own 80: man then neither reads a formatted page
# that an earlier run (of another version of the page) left in the
# system's cache, /var/cache/man, nor leaves one there.
export LC_ALL=C.UTF-8 MANWIDTH=100 MAN_DISABLE_SECCOMP=1 MANPAGER=cat PAGER=cat GIT_PAGER=cat
unset MANPATH GIT_EXEC_PATH
version=$1
# No user configuration (an alias, a help.format) between git and the tool.
export HOME=$scratch XDG_CONFIG_HOME=$scratch/.config

found=$(command -v git-stalewood) || fail "git-stalewood is not on PATH ($PATH)"
[[ -z $found || -L $found ]] || fail "$found is not a link to stalewood"
echo "git-stalewood: $found -> $(readlink "$found")"

bash "$(dirname "$0")/../lib/report_check.sh" git stalewood || fail "the report of git stalewood"

screen=$(git stalewood -V 2>&1) && [[ $screen == *"stalewood v$version "* ]] || fail "git stalewood -V: $screen"
usage=$(git stalewood -h 2>&1)
status=$?
((status == 0)) || fail "git stalewood -h ended with status $status"
[[ $(head -n 1 <<<"$usage") == "Usage of $found:" ]] || fail "git stalewood -h: $usage"

git help -a 2>&1 | grep -Eq '^ +stalewood( |$)' || fail "git help -a does not list stalewood"

# The page, as man renders it for git help; a page that man cannot find
# leaves an error and no NAME.
for command in "git help stalewood" "git stalewood --help"; do
  page=$($command 2>&1 | col -bx | tr -s ' ')
  grep -qx 'NAME' <<<"$page" && grep -q 'stalewood, git-stalewood - report how many days' <<<"$page" &&
    grep -q '^STALEWOOD(1) ' <<<"$page" || fail "$command does not show the man page:"$'\n'"$(head -n 5 <<<"$page")"
done

finish "git stalewood is a Git command with its man page"
