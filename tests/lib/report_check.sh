#!/usr/bin/env bash
# Runs a stalewood binary, or a command that runs one such as
# "git stalewood", on a real Git repository made in a temporary directory,
# with a current branch committed now and an old one committed 100 days ago,
# and checks the rows of its report.
#
# usage: report_check.sh <stalewood binary> [ARGUMENT...]
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
export LC_ALL=C.UTF-8
binary=("$@")
repo=$scratch/repo
commit() { # author, date, message
  GIT_AUTHOR_NAME=$1 GIT_AUTHOR_EMAIL=someone@example.test GIT_AUTHOR_DATE=$2 \
    GIT_COMMITTER_NAME=$1 GIT_COMMITTER_EMAIL=someone@example.test GIT_COMMITTER_DATE=$2 \
    git -C "$repo" -c commit.gpgsign=false commit -q --allow-empty -m "$3"
}
old="$(($(date +%s) - 100 * 86400 - 3600)) +0000"
if ! { git init -q "$repo" && git -C "$repo" checkout -q -b main &&
  commit "Ann Example" "$old" base && git -C "$repo" branch feature/old &&
  commit "Ann Example" "$(date +%s) +0000" recent &&
  git -C "$repo" checkout -q feature/old && commit "Bo Beispiel" "$old" old &&
  git -C "$repo" checkout -q main; } >"$scratch/log" 2>&1; then
  cat "$scratch/log"
  echo "FAIL: cannot make a test repository"
  exit 1
fi

report=$("${binary[@]}" -path "$repo" 2>&1)
status=$?
plain=$(sed 's/\x1b\[[0-9;]*m//g' <<<"$report")
[[ $status == 0 ]] || fail "status $status"
grep -Eq '^Branch +Last Commit +Author +Days Stale$' <<<"$plain" || fail "no header row"
grep -Eq '^ feature/old +[0-9]+ months? ago +Bo Beispiel +100$' <<<"$plain" || fail "no row for feature/old, 100 days"
grep -Eq '^\*main +[0-9]+ (seconds?|minutes?) ago +Ann Example +<1$' <<<"$plain" || fail "no row for the current branch main"
[[ $(tail -n 1 <<<"$plain") == "* = current branch" ]] || fail "no closing line"
grep -q $'\e\\[' <<<"$(grep 'feature/old' <<<"$report")" || fail "the 100-day row is not coloured"

if ((failures)); then
  echo "report of ${binary[*]}:"
  printf '%s\n' "$report"
fi
finish "report of ${binary[*]} on a real repository is right"
