# Sourced first by every packaging check: what each of them needs.
#
#   set -u and the C locale, so that no check depends on the caller's;
#   fail MESSAGE   prints "FAIL: MESSAGE" and counts it, and the check goes on;
#   $scratch       a directory of the check's own, removed when it ends;
#   finish MESSAGE ends the check: MESSAGE when nothing failed, status 0;
#                  status 1 otherwise.
#
# A check that needs its own clean-up adds it with on_exit COMMAND, which
# runs before the scratch directory is removed.
set -u
export LC_ALL=C
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
scratch=$(mktemp -d)
exit_commands=()
on_exit() { exit_commands+=("$*"); }
run_exit_commands() {
  local command
  for command in "${exit_commands[@]}"; do
    eval "$command"
  done
  rm -rf "$scratch"
}
trap run_exit_commands EXIT
finish() {
  ((failures == 0)) && echo "$*"
  ((failures == 0))
  exit
}
