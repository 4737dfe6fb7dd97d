#!/bin/sh
# Makes a small Git repository in <dir> whose commits are dated relative to
# <now> (seconds since the epoch), so that stalewood's report on it is the
# same wherever and whenever it is made with the same <now>, for hours
# after it: every age is a whole number of days and six hours, away from
# where the tool's day count (whole days) or Git's wording of the age
# (rounded) changes. Its names show what the report measures and escapes:
# a wide author name and branch name, a branch name with a bidirectional
# control in it.
#
# A POSIX shell script with nothing but git and printf, since it runs in
# minimal Debian systems too (deb_piuparts.sh).
#
# usage: sample_repo.sh <dir> <now>
set -eu
dir=$1
now=$2
commit() { # author, whole days before now, message
  date="$((now - $2 * 86400 - 6 * 3600)) +0000"
  GIT_AUTHOR_NAME=$1 GIT_AUTHOR_EMAIL=someone@example.test GIT_AUTHOR_DATE=$date \
    GIT_COMMITTER_NAME=$1 GIT_COMMITTER_EMAIL=someone@example.test GIT_COMMITTER_DATE=$date \
    git -C "$dir" -c commit.gpgsign=false commit -q --allow-empty -m "$3"
}
git -c init.defaultBranch=main init -q "$dir"
git -C "$dir" symbolic-ref HEAD refs/heads/main
commit "Tomas Reyes" 130 base
git -C "$dir" branch release/1.x
commit "Priya Nair" 47 parser
git -C "$dir" branch experiment/new-parser
git -C "$dir" checkout -q -b "$(printf 'fix-\342\200\256txt.exe')"
commit "Jonas Weber" 12 escape
git -C "$dir" checkout -q -b "$(printf 'feature/\346\227\247-export')" main
commit "$(printf '\351\231\210\351\235\231')" 5 export
git -C "$dir" checkout -q main
commit "Mina Okafor" 2 main
